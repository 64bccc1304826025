#pragma once

#include "platform/audio/AudioBuffer.h"
#include "platform/audio/AudioStream.h"
#include "platform/screen/StreamConfiguration.h"

#include <functional>
#include <memory>

namespace platform {

// Captures the sound of a take, each kind as one gapless stream of runs
// stamped on platform::monotonicNs. Thread-safe.
class AudioCaptureService {
public:
    using SoundHandler = std::function<void(AudioBuffer)>;

    virtual ~AudioCaptureService() = default;

    // "The application's sound" at the configuration's rate and channels: the
    // playback of the process config.audioProcessID (and of its child
    // processes); when that is 0, of the application named
    // config.audioApplicationName if config.audioOfOneApplication, else of
    // every process; without this program's own playback when
    // config.excludesCurrentProcessAudio. Playback that starts or stops during
    // the take is followed; silence fills the rest, also while the sound
    // server is away (the stream connects again when it is back).
    virtual std::unique_ptr<AudioStream> makeApplicationAudioStream(const StreamConfiguration& config,
                                                                    SoundHandler onSound) = 0;

    // The microphone config.microphoneCaptureDeviceID, mono at the
    // configuration's rate. If it goes away during the take (unplugged, or
    // with the sound server), silence follows until the same microphone is
    // there again; then it is heard again at its time.
    virtual std::unique_ptr<AudioStream> makeMicrophoneStream(const StreamConfiguration& config,
                                                              SoundHandler onSound) = 0;
};

} // namespace platform
