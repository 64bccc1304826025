#pragma once

#include "platform/audio/PulseRecordStream.h"
#include "platform/audio/PulseTimelineCapture.h"

#include <memory>

namespace platform {

// The microphone on the sound server: a mono record stream on the chosen
// source. When the source goes away mid-take the stream ends, the log says so
// and the time line goes on as silence until a source of that name is there
// again (a new source wakes the retry at once). When the sound server goes,
// the source is opened again once it is back.
class PulseMicrophoneAudio final : public PulseTimelineCapture {
public:
    PulseMicrophoneAudio(const StreamConfiguration& config, AudioCaptureService::SoundHandler onSound);
    ~PulseMicrophoneAudio() override;

private:
    void openSources() override;
    void closeSources() override;
    void tickSources() override;
    void watchForNewSources();
    static void onEvent(pa_context* context, pa_subscription_event_type_t type, uint32_t index, void* self);

    std::unique_ptr<PulseRecordStream> stream_;
    bool ended_ = false;
};

} // namespace platform
