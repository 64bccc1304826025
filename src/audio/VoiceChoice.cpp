/*
 * Filters the installed voices down to one language and ranks them for the caller to try from the
 * front. Both list functions copy the matches in their given order and then sort stably, so the
 * input list is left untouched and an empty result means no voice matched. One path serves
 * English, with a tag from preferredTag compared exactly; the other serves a catalogue's language
 * and ignores case.
 */
#include "audio/VoiceChoice.h"

#include <algorithm>

namespace VoiceChoice {

namespace {
const QString kEnglish = "en";
const QString kFallbackTag = "en-US";
} // namespace

QString preferredTag(const QString& languageCode, const QString& localeIdentifier)
{
    // Only the bare code "en" passes; a code such as "en_GB" here would give the fallback tag.
    if (languageCode != kEnglish)
        return kFallbackTag;
    return QString(localeIdentifier).replace('_', '-');
}

std::vector<platform::SpeechVoice> candidates(const std::vector<platform::SpeechVoice>& installed,
                                              const QString& preferred)
{
    std::vector<platform::SpeechVoice> english;
    std::copy_if(installed.begin(), installed.end(), std::back_inserter(english),
                 [](const platform::SpeechVoice& v) { return v.language.startsWith(kEnglish); });
    std::stable_sort(english.begin(), english.end(),
                     [&preferred](const platform::SpeechVoice& a, const platform::SpeechVoice& b) {
                         const bool aMatches = a.language == preferred;
                         const bool bMatches = b.language == preferred;
                         if (aMatches != bMatches)
                             return aMatches;
                         // Reached only when both or neither match, so an exact match of low
                         // quality still precedes a better voice of another region.
                         return a.quality > b.quality;
                     });
    return english;
}

std::vector<platform::SpeechVoice> forLanguage(const std::vector<platform::SpeechVoice>& installed,
                                               const QString& language, const QString& uiTag)
{
    const QString primary = language.section('_', 0, 0);
    const QString own = QString(language).replace('_', '-');
    // A bare language ("de") is at home in its own region ("de-DE").
    const QString home = own.contains('-') ? own : own + "-" + own.toUpper();
    // Lower ranks are tried first: for "de" with `uiTag` "de-AT", "de-AT" gets 0, "de-DE" 1 and
    // "de-CH" 2.
    auto rank = [&](const platform::SpeechVoice& v) {
        if (v.language.compare(uiTag, Qt::CaseInsensitive) == 0)
            return 0;
        if (v.language.compare(own, Qt::CaseInsensitive) == 0 || v.language.compare(home, Qt::CaseInsensitive) == 0)
            return 1;
        return 2;
    };
    std::vector<platform::SpeechVoice> found;
    std::copy_if(installed.begin(), installed.end(), std::back_inserter(found), [&](const platform::SpeechVoice& v) {
        // Comparing only the primary part keeps "pt-PT" as a later choice for "pt_BR".
        return v.language.section('-', 0, 0).compare(primary, Qt::CaseInsensitive) == 0;
    });
    std::stable_sort(found.begin(), found.end(), [&](const platform::SpeechVoice& a, const platform::SpeechVoice& b) {
        if (rank(a) != rank(b))
            return rank(a) < rank(b);
        return a.quality > b.quality;
    });
    return found;
}

} // namespace VoiceChoice
