#include "platform/audio/PulseTimelineCapture.h"

#include "platform/core/Clock.h"
#include "platform/core/Log.h"
#include "platform/core/PlatformError.h"

#include <pulse/timeval.h>

#include <algorithm>
#include <chrono>

namespace platform {

namespace {
// How often the time line is handed on.
constexpr pa_usec_t kTickUs = 20 * PA_USEC_PER_MSEC;
// How far behind now it is handed on: sound reaches us a fragment (about
// 20 ms) plus the server's latency after it was heard, and a monitor of a
// playback stream lags by its sink's latency too (seen: 170 ms). The delay
// grows to the largest lag seen plus a margin, so late runs still find their
// place, up to a limit past which they are dropped instead.
constexpr int64_t kMinHandOnDelayNs = 100'000'000;
constexpr int64_t kHandOnMarginNs = 50'000'000;
constexpr int64_t kMaxHandOnDelayNs = 1'000'000'000;
constexpr int64_t kNsPerSecond = 1'000'000'000;
// How often a capture without a server tries to connect again.
constexpr auto kReconnectIntervalMs = std::chrono::milliseconds(1000);

// The captures of a take (application sound, microphone) each have their own
// connection, but lose and find the same server: one log line tells of it.
class ServerNotice {
public:
    void lost(const QString& line)
    {
        std::lock_guard lock(mutex_);
        if (lost_++ == 0)
            Log::write(line);
    }
    void back()
    {
        std::lock_guard lock(mutex_);
        if (--lost_ == 0)
            Log::write("sound: the sound server is back; the take's sound is captured again");
    }
    void ended() // a capture that had lost its server stopped
    {
        std::lock_guard lock(mutex_);
        --lost_;
    }

private:
    std::mutex mutex_;
    int lost_ = 0; // captures without a server
};

ServerNotice& serverNotice()
{
    static ServerNotice notice;
    return notice;
}

timeval tickTime()
{
    timeval when{};
    pa_gettimeofday(&when);
    pa_timeval_add(&when, kTickUs);
    return when;
}

} // namespace

PulseTimelineCapture::PulseTimelineCapture(const StreamConfiguration& config, int channels,
                                           AudioCaptureService::SoundHandler onSound)
    : config_(config), channels_(channels), onSound_(std::move(onSound))
{
}

// Subclasses call stop() in their destructors, while their sources still exist;
// the connection (and with it the loop's thread) goes here.
PulseTimelineCapture::~PulseTimelineCapture() = default;

void PulseTimelineCapture::start()
{
    connection_ = std::make_unique<PulseConnection>("Mervane capture", "Mervane.pulse");
    connection_->setStateHandler([this](pa_context_state_t state) { onServerState(state); });
    {
        PulseConnection::Lock lock(*connection_);
        timeline_.emplace(config_.sampleRate, channels_, monotonicNs());
        handOnDelayNs_ = kMinHandOnDelayNs;
        if (connection_->connect()) {
            openSourcesOrThrow();
        } else {
            lost_ = true;
            running_ = true;
            serverNotice().lost("sound: no sound server when the take began (" + connection_->lastError() +
                                "); the sound tracks are silent until one appears");
        }
        const timeval when = tickTime();
        tick_ = connection_->api()->time_new(connection_->api(), &when, &PulseTimelineCapture::onTick, this);
    }
    std::lock_guard lock(watchMutex_);
    watching_ = true;
    watcher_ = std::thread([this] { watchServer(); });
}

void PulseTimelineCapture::openSourcesOrThrow()
{
    running_ = true; // a source may deliver while it is being opened
    try {
        openSources();
    } catch (...) {
        running_ = false;
        closeSources();
        throw;
    }
}

void PulseTimelineCapture::stop()
{
    if (!connection_)
        return;
    stopWatching(); // before the loop's lock, which the watcher takes
    PulseConnection::Lock lock(*connection_);
    if (!running_)
        return;
    running_ = false;
    if (lost_)
        serverNotice().ended();
    if (tick_)
        connection_->api()->time_free(tick_);
    tick_ = nullptr;
    closeSources();
    // Hand on what was heard up to now; runs still in flight are lost.
    const int64_t now = monotonicNs();
    handOn(std::clamp(timeline_->endOfAddedNs(), now - handOnDelayNs_, now));
}

void PulseTimelineCapture::shutDown()
{
    stop();
    connection_.reset(); // stops the loop's thread
}

void PulseTimelineCapture::addSound(int64_t ptsNs, const float* samples, int64_t frames, int channels)
{
    if (!running_)
        return;
    const int64_t lagNs = monotonicNs() - (ptsNs + frames * kNsPerSecond / config_.sampleRate);
    handOnDelayNs_ = std::clamp(lagNs + kHandOnMarginNs, handOnDelayNs_, kMaxHandOnDelayNs);
    timeline_->add(ptsNs, samples, frames, channels);
}

void PulseTimelineCapture::onTick(pa_mainloop_api* api, pa_time_event* event, const struct timeval*, void* self)
{
    auto* me = static_cast<PulseTimelineCapture*>(self);
    me->tickSources();
    me->handOn(monotonicNs() - me->handOnDelayNs_);
    const timeval when = tickTime();
    api->time_restart(event, &when);
}

void PulseTimelineCapture::handOn(int64_t untilNs)
{
    if (auto buffer = timeline_->take(untilNs); buffer && onSound_)
        onSound_(std::move(*buffer));
}

void PulseTimelineCapture::onServerState(pa_context_state_t state)
{
    // The sources end with the context; the tick goes on handing on silence
    // and the watcher connects again.
    if (PA_CONTEXT_IS_GOOD(state) || !running_ || lost_)
        return;
    lost_ = true;
    serverNotice().lost("sound: the sound server went away during the take (" + connection_->lastError() +
                        "); the sound tracks go on as silence until it is back");
    watchWake_.notify_all();
}

void PulseTimelineCapture::awaitMissingSource()
{
    if (running_)
        unopened_ = true;
}

void PulseTimelineCapture::retryMissingSourceNow()
{
    if (unopened_)
        watchWake_.notify_all();
}

void PulseTimelineCapture::watchServer()
{
    std::unique_lock lock(watchMutex_);
    while (watching_) {
        watchWake_.wait_for(lock, kReconnectIntervalMs);
        if (!watching_)
            return;
        lock.unlock();
        reconnectOrReopen();
        lock.lock();
    }
}

void PulseTimelineCapture::reconnectOrReopen()
{
    PulseConnection::Lock lock(*connection_);
    if (!running_ || (!lost_ && !unopened_))
        return;
    if (lost_) {
        closeSources(); // they belong to the context that failed
        if (!connection_->connect())
            return;
    }
    reopenSources();
    if (!connection_->isReady()) { // gone again while the sources opened
        closeSources();
        return;
    }
    if (lost_) {
        lost_ = false;
        serverNotice().back();
    }
}

void PulseTimelineCapture::reopenSources()
{
    try {
        openSources();
        if (unopened_)
            Log::write("sound: the missing source is there again; its track is captured again");
        unopened_ = false;
    } catch (const PlatformError& e) {
        closeSources();
        if (!unopened_)
            Log::write("sound: " + e.message() + "; that track goes on as silence until it is there");
        unopened_ = true;
    }
}

void PulseTimelineCapture::stopWatching()
{
    {
        std::lock_guard lock(watchMutex_);
        watching_ = false;
    }
    watchWake_.notify_all();
    if (watcher_.joinable())
        watcher_.join();
}

} // namespace platform
