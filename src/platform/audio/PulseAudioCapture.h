#pragma once

#include "platform/audio/AudioCaptureService.h"

namespace platform {

// The sound of a take from the PulseAudio server (or PipeWire's PulseAudio
// service). Each stream it makes has its own connection and loop thread.
class PulseAudioCapture final : public AudioCaptureService {
public:
    std::unique_ptr<AudioStream> makeApplicationAudioStream(const StreamConfiguration& config,
                                                            SoundHandler onSound) override;
    std::unique_ptr<AudioStream> makeMicrophoneStream(const StreamConfiguration& config, SoundHandler onSound) override;
};

} // namespace platform
