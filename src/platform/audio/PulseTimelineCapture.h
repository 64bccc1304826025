#pragma once

#include "platform/audio/AudioCaptureService.h"
#include "platform/audio/AudioTimeline.h"
#include "platform/audio/PulseConnection.h"

#include <memory>
#include <optional>

namespace platform {

// The common part of the sound server's captures: a connection of its own,
// a time line its sources add to, and a tick on the loop's thread that hands
// the time line on every few milliseconds, so the stream goes on (as
// silence) even while no source plays.
class PulseTimelineCapture : public AudioStream {
public:
    ~PulseTimelineCapture() override;

    void start() override;
    void stop() override;

protected:
    PulseTimelineCapture(const StreamConfiguration& config, int channels, AudioCaptureService::SoundHandler onSound);

    // On the loop's thread or under its lock:
    // opens the sources; throws PlatformError when capturing cannot begin.
    virtual void openSources() = 0;
    virtual void closeSources() = 0;
    // Every tick, before the time line is handed on (to drop ended sources).
    virtual void tickSources() {}
    // Stops and disconnects; the subclass's destructor calls it, so no callback
    // reaches the subclass once its members begin to go.
    void shutDown();
    void addSound(int64_t ptsNs, const float* samples, int64_t frames, int channels);

    PulseConnection& connection() { return *connection_; }
    const StreamConfiguration& configuration() const { return config_; }
    int sampleRate() const { return config_.sampleRate; }

private:
    static void onTick(pa_mainloop_api* api, pa_time_event* event, const struct timeval* tv, void* self);
    void handOn(int64_t untilNs);

    const StreamConfiguration config_;
    const int channels_;
    AudioCaptureService::SoundHandler onSound_;
    std::unique_ptr<PulseConnection> connection_;
    std::optional<AudioTimeline> timeline_;
    pa_time_event* tick_ = nullptr;
    bool running_ = false;
    int64_t handOnDelayNs_ = 0; // grows with the lag of the sources
};

} // namespace platform
