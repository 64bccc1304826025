/*
 * Turns the system locale into a wanted language tag, then filters and ranks the installed voices
 * against it, so the caller can take the front one.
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
    if (languageCode != kEnglish)
        return kFallbackTag;
    // Works on a copy, because replace changes the string in place.
    return QString(localeIdentifier).replace('_', '-');
}

std::vector<platform::SpeechVoice> candidates(const std::vector<platform::SpeechVoice>& installed,
                                              const QString& preferred)
{
    std::vector<platform::SpeechVoice> english;
    // The result may be empty; the Speaker then asks the engine for a voice by language.
    std::copy_if(installed.begin(), installed.end(), std::back_inserter(english),
                 [](const platform::SpeechVoice& v) { return v.language.startsWith(kEnglish); });
    std::stable_sort(english.begin(), english.end(),
                     [&preferred](const platform::SpeechVoice& a, const platform::SpeechVoice& b) {
                         const bool aMatches = a.language == preferred;
                         const bool bMatches = b.language == preferred;
                         // Quality counts only when both or neither match: for "en-GB", a quality
                         // 1 "en-GB" voice precedes a quality 2 "en-US" one.
                         if (aMatches != bMatches)
                             return aMatches;
                         return a.quality > b.quality;
                     });
    return english;
}

} // namespace VoiceChoice
