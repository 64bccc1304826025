#pragma once

namespace platform {

// Microphones, outputs and the default devices of the sound server.
// (Filled in by the audio-devices work.)
class AudioDevices {
public:
    virtual ~AudioDevices() = default;
};

} // namespace platform
