#include "sources/NameCollator.h"

#include <unicode/coll.h>
#include <unicode/unistr.h>

#include <cstring>

namespace {
icu::UnicodeString unicode(const QString& s)
{
    return icu::UnicodeString(reinterpret_cast<const UChar*>(s.utf16()), int32_t(s.size()));
}
} // namespace

NameCollator::NameCollator()
{
    // Without a locale (LANG=C) ICU picks en_US_POSIX, whose collation orders
    // all capitals before small letters; the root order ignores case as asked.
    icu::Locale locale = icu::Locale::getDefault();
    if (std::strcmp(locale.getVariant(), "POSIX") == 0)
        locale = icu::Locale::getRoot();
    UErrorCode status = U_ZERO_ERROR;
    collator_.reset(icu::Collator::createInstance(locale, status));
    if (U_FAILURE(status)) {
        collator_.reset();
        return;
    }
    // Secondary strength: base letters and accents count, case does not.
    collator_->setStrength(icu::Collator::SECONDARY);
}

NameCollator::~NameCollator() = default;

bool NameCollator::less(const QString& a, const QString& b) const
{
    if (!collator_)
        return QString::compare(a, b, Qt::CaseInsensitive) < 0;
    UErrorCode status = U_ZERO_ERROR;
    return collator_->compare(unicode(a), unicode(b), status) == UCOL_LESS;
}
