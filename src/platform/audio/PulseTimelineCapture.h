#pragma once

#include "platform/audio/AudioCaptureService.h"
#include "platform/audio/AudioTimeline.h"
#include "platform/audio/PulseConnection.h"

#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

namespace platform {

// The common part of the sound server's captures: a connection of its own,
// a time line its sources add to, and a tick on the loop's thread that hands
// the time line on every few milliseconds, so the stream goes on (as
// silence) even while no source plays, and while no server answers: a
// watcher thread connects again once one does and reopens the sources.
class PulseTimelineCapture : public AudioStream {
public:
    ~PulseTimelineCapture() override;

    // Throws PlatformError when the sources cannot be opened on a running
    // server; without a server the capture begins silent.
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
    // True from the moment the server went away until the sources are open again.
    bool serverLost() const { return lost_; }
    // On the loop's thread: a source ended while the server stays (a device
    // unplugged). The sources are opened again once it is back: on each of the
    // watcher's rounds, and at once after retryMissingSourceNow().
    void awaitMissingSource();
    // On the loop's thread: a device appeared that may be the missing source.
    void retryMissingSourceNow();

    PulseConnection& connection() { return *connection_; }
    const StreamConfiguration& configuration() const { return config_; }
    int sampleRate() const { return config_.sampleRate; }

private:
    static void onTick(pa_mainloop_api* api, pa_time_event* event, const struct timeval* tv, void* self);
    void handOn(int64_t untilNs);
    void openSourcesOrThrow();
    void onServerState(pa_context_state_t state); // loop thread
    void watchServer();                           // watcher thread
    void reconnectOrReopen();                     // watcher thread
    void reopenSources();                         // under the loop's lock
    void stopWatching();

    const StreamConfiguration config_;
    const int channels_;
    AudioCaptureService::SoundHandler onSound_;
    std::unique_ptr<PulseConnection> connection_;
    std::optional<AudioTimeline> timeline_;
    pa_time_event* tick_ = nullptr;
    bool running_ = false;
    bool lost_ = false; // the server is gone (or was never there); the sources are closed
    // A source of the take is not there: the server came back without it (a
    // device its session manager adds a moment later), or it was unplugged.
    // Tried again on each of the watcher's rounds.
    bool unopened_ = false;
    int64_t handOnDelayNs_ = 0; // grows with the lag of the sources

    std::thread watcher_;
    std::mutex watchMutex_;
    std::condition_variable watchWake_;
    bool watching_ = false; // under watchMutex_
};

} // namespace platform
