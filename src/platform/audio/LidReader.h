#pragma once

namespace platform {

// Whether a laptop's lid is closed. (Filled in by the audio-devices work.)
class LidReader {
public:
    virtual ~LidReader() = default;
};

} // namespace platform
