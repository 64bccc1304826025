#pragma once

#include "platform/speech/SpeechVoice.h"

#include <QString>

#include <vector>

// The rules by which the Speaker picks its voice once, at construction.
namespace VoiceChoice {

// The language tag the voice should have: the locale's identifier with "-"
// for "_" when its language is English ("en_GB" gives "en-GB"), else "en-US".
QString preferredTag(const QString& languageCode, const QString& localeIdentifier);

// The English voices (tag beginning with "en") in the order they are tried:
// an exact match of `preferred` first, then higher quality first; voices equal
// in both keep the engine's order.
std::vector<platform::SpeechVoice> candidates(const std::vector<platform::SpeechVoice>& installed,
                                              const QString& preferred);

} // namespace VoiceChoice
