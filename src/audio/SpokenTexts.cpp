#include "audio/SpokenTexts.h"

#include <unicode/rbnf.h>

#include <QStringList>

#include <climits>
#include <cmath>

namespace {

const char* const kEnglishSpelling = "en_US";
const QString kEnglish = "en";
constexpr double kLargestSeconds = 1e15; // beyond this a whole number of seconds no longer fits
constexpr qint64 kSecondsPerHour = 3600;
constexpr qint64 kSecondsPerMinute = 60;
// ICU marks where a long number word may be broken ("ein­und­zwanzig");
// a voice has no use for it.
constexpr char16_t kSoftHyphen = 0x00AD;

// Each unit's count is spelled with the ICU rule set its catalogue names, as
// its grammatical gender wants: "%spellout-cardinal-feminine" for German's
// "Minute" or Portuguese's "hora", "-masculine" for Spanish's "minuto".
const SpokenTexts::Entry kHoursRuleSet = QT_TRANSLATE_NOOP3("Spoken", "%spellout-cardinal", "hours");
const SpokenTexts::Entry kMinutesRuleSet = QT_TRANSLATE_NOOP3("Spoken", "%spellout-cardinal", "minutes");
const SpokenTexts::Entry kSecondsRuleSet = QT_TRANSLATE_NOOP3("Spoken", "%spellout-cardinal", "seconds");
const char* const kHours = QT_TRANSLATE_N_NOOP("Spoken", "%n hour(s)");
const char* const kMinutes = QT_TRANSLATE_N_NOOP("Spoken", "%n minute(s)");
const char* const kSeconds = QT_TRANSLATE_N_NOOP("Spoken", "%n second(s)");
const char* const kZeroSeconds = QT_TRANSLATE_NOOP("Spoken", "zero seconds");
const char* const kSaved = QT_TRANSLATE_NOOP("Spoken", "Saved. %1.");
// The English words of each unit, as the program has always said them.
const char* const kEnglishHour = "hour";
const char* const kEnglishMinute = "minute";
const char* const kEnglishSecond = "second";

// `count` in words in `locale`, with `ruleSet` when that locale has it.
QString countInWords(int64_t count, const char* locale, const QString& ruleSet)
{
    UErrorCode status = U_ZERO_ERROR;
    icu::RuleBasedNumberFormat formatter(icu::URBNF_SPELLOUT, icu::Locale(locale), status);
    if (U_FAILURE(status)) // U_USING_DEFAULT_WARNING is not a failure
        return QString::number(count);
    if (!ruleSet.isEmpty()) {
        UErrorCode set = U_ZERO_ERROR;
        const std::u16string name = ruleSet.toStdU16String();
        formatter.setDefaultRuleSet(icu::UnicodeString(name.data(), int32_t(name.size())), set);
        // An unknown rule set leaves the locale's default one, which still counts.
    }
    icu::UnicodeString words;
    icu::FieldPosition position;
    formatter.format(count, words, position);
    if (words.isEmpty())
        return QString::number(count);
    QString text(reinterpret_cast<const QChar*>(words.getBuffer()), words.length());
    return text.remove(QChar(kSoftHyphen));
}

} // namespace

SpokenTexts::SpokenTexts(std::shared_ptr<const QTranslator> catalogue) : catalogue_(std::move(catalogue)) {}

QString SpokenTexts::language() const
{
    if (!catalogue_ || catalogue_->language().isEmpty())
        return kEnglish;
    return catalogue_->language();
}

QString SpokenTexts::translated(const char* source, const char* comment, int n) const
{
    if (!catalogue_)
        return {};
    return catalogue_->translate(platform::kSpokenContext, source, comment, n);
}

QString SpokenTexts::phrase(const platform::Phrase& phrase) const
{
    const QString text = translated(phrase.source);
    if (text.isEmpty())
        return phrase.english();
    return text.contains(QLatin1String("%1")) ? text.arg(phrase.argument) : text;
}

QString SpokenTexts::part(int64_t count, const char* unit, const Entry& ruleSet) const
{
    const QString form = count <= INT_MAX ? translated(unit, nullptr, int(count)) : QString();
    if (form.isEmpty()) {
        const char* english = unit == kHours ? kEnglishHour : unit == kMinutes ? kEnglishMinute : kEnglishSecond;
        return countInWords(count, kEnglishSpelling, {}) + " " + english + (count == 1 ? "" : "s");
    }
    // A form without "%n" is whole as it is (Italian's "un'ora").
    if (!form.contains(QLatin1String("%n")))
        return form;
    const QByteArray locale = language().toUtf8();
    const QString words = countInWords(count, locale.constData(), translated(ruleSet.source, ruleSet.comment));
    return QString(form).replace(QLatin1String("%n"), words);
}

QString SpokenTexts::duration(double seconds) const
{
    // Halves away from zero.
    const int64_t n = std::isfinite(seconds) && std::fabs(seconds) < kLargestSeconds ? std::llround(seconds) : 0;
    const int64_t hours = n / kSecondsPerHour;
    const int64_t minutes = n / kSecondsPerMinute - hours * kSecondsPerMinute;
    const int64_t secs = n - (n / kSecondsPerMinute) * kSecondsPerMinute;
    // Only the parts that are not zero.
    QStringList parts;
    if (n >= kSecondsPerHour)
        parts << part(hours, kHours, kHoursRuleSet);
    if (minutes > 0)
        parts << part(minutes, kMinutes, kMinutesRuleSet);
    if (secs > 0)
        parts << part(secs, kSeconds, kSecondsRuleSet);
    if (parts.isEmpty()) {
        // Languages count nothing with words of their own ("null Sekunden",
        // "zéro seconde"); a negative count is said as ICU spells it.
        const QString zero = secs == 0 ? translated(kZeroSeconds) : QString();
        parts << (zero.isEmpty() ? part(secs, kSeconds, kSecondsRuleSet) : zero);
    }
    return parts.join(", ");
}

QString SpokenTexts::saved(double seconds) const
{
    return phrase({kSaved, duration(seconds)});
}
