/*
 * Builds a new PulseAudio stream for each call and hands its ownership to the caller. Nothing is
 * kept here, so the streams are independent of each other and each owns the sound handler moved
 * into it.
 */
#include "platform/audio/PulseAudioCapture.h"

#include "platform/audio/PulseApplicationAudio.h"
#include "platform/audio/PulseMicrophoneAudio.h"

namespace platform {

std::unique_ptr<AudioStream> PulseAudioCapture::makeApplicationAudioStream(const StreamConfiguration& config,
                                                                           SoundHandler onSound)
{
    return std::make_unique<PulseApplicationAudio>(config, std::move(onSound));
}

std::unique_ptr<AudioStream> PulseAudioCapture::makeMicrophoneStream(const StreamConfiguration& config,
                                                                     SoundHandler onSound)
{
    return std::make_unique<PulseMicrophoneAudio>(config, std::move(onSound));
}

} // namespace platform
