#include "platform/audio/PulseTimelineCapture.h"

#include "platform/core/Clock.h"
#include "platform/core/PlatformError.h"

#include <pulse/rtclock.h>

#include <algorithm>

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
    PulseConnection::Lock lock(*connection_);
    if (!connection_->connect())
        throw PlatformError("Could not connect to the sound server: " + connection_->lastError());
    timeline_.emplace(config_.sampleRate, channels_, monotonicNs());
    handOnDelayNs_ = kMinHandOnDelayNs;
    running_ = true; // a source may deliver while it is being opened
    try {
        openSources();
    } catch (...) {
        running_ = false;
        closeSources();
        throw;
    }
    tick_ =
        pa_context_rttime_new(connection_->context(), pa_rtclock_now() + kTickUs, &PulseTimelineCapture::onTick, this);
}

void PulseTimelineCapture::stop()
{
    if (!connection_)
        return;
    PulseConnection::Lock lock(*connection_);
    if (!running_)
        return;
    running_ = false;
    if (tick_)
        pa_threaded_mainloop_get_api(connection_->loop())->time_free(tick_);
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

void PulseTimelineCapture::onTick(pa_mainloop_api*, pa_time_event* event, const struct timeval*, void* self)
{
    auto* me = static_cast<PulseTimelineCapture*>(self);
    me->tickSources();
    me->handOn(monotonicNs() - me->handOnDelayNs_);
    pa_context_rttime_restart(me->connection_->context(), event, pa_rtclock_now() + kTickUs);
}

void PulseTimelineCapture::handOn(int64_t untilNs)
{
    if (auto buffer = timeline_->take(untilNs); buffer && onSound_)
        onSound_(std::move(*buffer));
}

} // namespace platform
