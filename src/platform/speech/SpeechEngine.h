#pragma once

namespace platform {

// Speech synthesis and playback. (Filled in by the speech work.)
class SpeechEngine {
public:
    virtual ~SpeechEngine() = default;
};

} // namespace platform
