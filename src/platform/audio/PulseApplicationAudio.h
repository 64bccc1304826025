#pragma once

#include "platform/audio/ApplicationPlayback.h"
#include "platform/audio/PulseRecordStream.h"
#include "platform/audio/PulseTimelineCapture.h"

#include <map>
#include <memory>

namespace platform {

// "The application's sound" on the sound server: one monitor stream per
// playback stream (sink input) that ApplicationPlayback takes, opened as they
// appear and closed as they go (subscription events), summed on one time line.
class PulseApplicationAudio final : public PulseTimelineCapture {
public:
    PulseApplicationAudio(const StreamConfiguration& config, AudioCaptureService::SoundHandler onSound);
    ~PulseApplicationAudio() override;

private:
    void openSources() override;
    void closeSources() override;
    void tickSources() override;

    static void onEvent(pa_context* context, pa_subscription_event_type_t type, uint32_t index, void* self);
    static void onSinkInput(pa_context* context, const pa_sink_input_info* info, int eol, void* self);
    void consider(const pa_sink_input_info& info);
    bool listAll();
    void requery(uint32_t sinkInput);

    ApplicationPlayback choice_;
    std::map<uint32_t, std::unique_ptr<PulseRecordStream>> monitors_; // by sink input
    bool listed_ = false;
    bool closed_ = true;
};

} // namespace platform
