#include "sources/ShortText.h"

#include <unicode/brkiter.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace ShortText {

namespace {
const QString kEllipsis = QStringLiteral("\u2026");

// The code-unit offsets where characters end. ICU works in UTF-16 like
// QString, so its offsets are QString indices.
std::vector<int> characterEnds(const QString& text)
{
    std::vector<int> ends;
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::BreakIterator> it(icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
    const icu::UnicodeString u(reinterpret_cast<const UChar*>(text.utf16()), int32_t(text.size()));
    if (U_FAILURE(status) || !it) {
        // No break data: fall back to code points.
        for (int i = 0; i < text.size(); ++i)
            if (!(text[i].isHighSurrogate() && i + 1 < text.size()))
                ends.push_back(i + 1);
        return ends;
    }
    it->setText(u);
    it->first();
    for (int32_t end = it->next(); end != icu::BreakIterator::DONE; end = it->next())
        ends.push_back(end);
    return ends;
}
} // namespace

int characterCount(const QString& text)
{
    return int(characterEnds(text).size());
}

QString shortened(const QString& text, int limit)
{
    const std::vector<int> ends = characterEnds(text);
    if (limit >= int(ends.size()))
        return text;
    const int keep = std::max(0, limit - 1);
    return text.left(keep == 0 ? 0 : ends[size_t(keep) - 1]) + kEllipsis;
}

} // namespace ShortText
