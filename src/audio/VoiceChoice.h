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

// The voices for a translation's language (`language` as the catalogue names
// it: "de", "pt_BR"), in the order they are tried: the user's own tag first
// (`uiTag`, "de-AT"), then the translation's ("pt-BR"; "de" or "de-DE" for
// "de"), then higher quality first; voices equal in all keep the engine's
// order. Only voices of the translation's language: its words read by
// another language's voice would be mangled.
std::vector<platform::SpeechVoice> forLanguage(const std::vector<platform::SpeechVoice>& installed,
                                               const QString& language, const QString& uiTag);

} // namespace VoiceChoice
