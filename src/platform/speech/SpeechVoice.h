#pragma once

#include <QString>

namespace platform {

// One installed voice of the speech engine.
struct SpeechVoice {
    QString identifier; // the engine's own name for selecting it
    QString name;       // what a person reads, e.g. "English (America)"
    QString language;   // BCP 47 tag, language lower case and region upper case ("en-GB")
    int quality = 1;    // 1 plain, 2 enhanced, 3 premium

    friend bool operator==(const SpeechVoice&, const SpeechVoice&) = default;
};

} // namespace platform
