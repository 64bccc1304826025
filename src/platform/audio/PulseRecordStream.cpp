#include "platform/audio/PulseRecordStream.h"

#include "platform/core/Clock.h"

namespace platform {

namespace {
// Small fragments: with the server's defaults a record stream delivers its
// first sound only after more than a second.
constexpr int kFragmentMs = 20;
constexpr int64_t kNsPerSecond = 1'000'000'000;
// A latency above this is taken for a report made before the server's timing
// was known (seen: 2 s on a fresh stream) rather than for a real delay.
constexpr int64_t kMaxTrustedLatencyNs = 1'000'000'000;
// A run that comes this much later than runs usually do starts a new count.
constexpr int64_t kResyncLateNs = 200'000'000;
} // namespace

PulseRecordStream::PulseRecordStream(pa_context* context, const QString& name, const QString& source,
                                     uint32_t monitoredSinkInput, int sampleRate, int channels, Callbacks callbacks)
    : monitoredSinkInput_(monitoredSinkInput), sampleRate_(sampleRate), channels_(channels),
      callbacks_(std::move(callbacks))
{
    const pa_sample_spec sampleFormat{PA_SAMPLE_FLOAT32NE, uint32_t(sampleRate), uint8_t(channels)};
    pa_channel_map map;
    pa_channel_map_init_auto(&map, uint8_t(channels), PA_CHANNEL_MAP_DEFAULT);
    stream_ = pa_stream_new(context, name.toUtf8().constData(), &sampleFormat, &map);
    if (!stream_) {
        ended_ = true;
        return;
    }
    pa_stream_set_read_callback(stream_, &PulseRecordStream::onRead, this);
    pa_stream_set_state_callback(stream_, &PulseRecordStream::onState, this);
    if (monitoredSinkInput != PA_INVALID_INDEX)
        pa_stream_set_monitor_stream(stream_, monitoredSinkInput);
    pa_buffer_attr attr;
    attr.maxlength = uint32_t(-1);
    attr.tlength = attr.prebuf = attr.minreq = uint32_t(-1);
    attr.fragsize = uint32_t(pa_usec_to_bytes(kFragmentMs * PA_USEC_PER_MSEC, &sampleFormat));
    // A stream follows its device only when asked to: an unplugged microphone
    // ends the stream instead of moving it to another one.
    const auto flags = pa_stream_flags_t(PA_STREAM_ADJUST_LATENCY | PA_STREAM_INTERPOLATE_TIMING |
                                         PA_STREAM_AUTO_TIMING_UPDATE | PA_STREAM_DONT_MOVE);
    const QByteArray device = source.toUtf8();
    if (pa_stream_connect_record(stream_, source.isEmpty() ? nullptr : device.constData(), &attr, flags) < 0)
        ended_ = true;
}

PulseRecordStream::~PulseRecordStream()
{
    if (!stream_)
        return;
    pa_stream_set_read_callback(stream_, nullptr, nullptr);
    pa_stream_set_state_callback(stream_, nullptr, nullptr);
    if (PA_STREAM_IS_GOOD(pa_stream_get_state(stream_)))
        pa_stream_disconnect(stream_);
    pa_stream_unref(stream_);
}

pa_stream_state_t PulseRecordStream::state() const
{
    if (!stream_ || ended_)
        return PA_STREAM_FAILED;
    return pa_stream_get_state(stream_);
}

void PulseRecordStream::onRead(pa_stream*, size_t, void* self)
{
    static_cast<PulseRecordStream*>(self)->readAvailable();
}

void PulseRecordStream::onState(pa_stream* stream, void* self)
{
    auto* me = static_cast<PulseRecordStream*>(self);
    const pa_stream_state_t state = pa_stream_get_state(stream);
    if (me->callbacks_.onStateChanged)
        me->callbacks_.onStateChanged();
    if ((state == PA_STREAM_FAILED || state == PA_STREAM_TERMINATED) && !me->ended_) {
        me->ended_ = true;
        if (me->callbacks_.onEnded)
            me->callbacks_.onEnded(); // may destroy `me`: nothing after this
    }
}

int64_t PulseRecordStream::firstLatencyNs()
{
    if (monitoredSinkInput_ != PA_INVALID_INDEX) {
        // A monitor gets the playback stream's sound when its sink mixes it,
        // which is the sink's latency before anyone hears it: that is the time
        // it belongs to, in step with the pictures the application shows.
        // (The server's own latency figure for a monitor clamps at zero.)
        const pa_timing_info* timing = pa_stream_get_timing_info(stream_);
        if (!timing)
            return 0;
        return (int64_t(timing->source_usec) + int64_t(timing->transport_usec) - int64_t(timing->sink_usec)) * 1000;
    }
    pa_usec_t latency = 0;
    int negative = 0;
    if (pa_stream_get_latency(stream_, &latency, &negative) == 0 && !negative &&
        int64_t(latency) * 1000 <= kMaxTrustedLatencyNs)
        return int64_t(latency) * 1000;
    return 0; // no timing yet: the run is taken as just heard
}

void PulseRecordStream::readAvailable()
{
    const void* data = nullptr;
    size_t bytes = 0;
    while (pa_stream_readable_size(stream_) > 0) {
        if (pa_stream_peek(stream_, &data, &bytes) < 0 || bytes == 0)
            return;
        const int64_t frames = int64_t(bytes / (sizeof(float) * channels_));
        const int64_t nowNs = monotonicNs();
        const int64_t durationNs = frames * kNsPerSecond / sampleRate_;
        if (!anchored_) {
            anchorNs_ = nowNs - firstLatencyNs();
            framesSinceAnchor_ = 0;
            usualLagNs_ = nowNs - (anchorNs_ + durationNs);
            anchored_ = true;
        }
        int64_t ptsNs = anchorNs_ + framesSinceAnchor_ * kNsPerSecond / sampleRate_;
        if (nowNs - (ptsNs + durationNs) > usualLagNs_ + kResyncLateNs) {
            // Much later than runs usually come: the stream stood still
            // (paused playback, an overrun) and counting on would move
            // everything after it too early. Place this run by the clock.
            anchorNs_ = nowNs - usualLagNs_ - durationNs;
            framesSinceAnchor_ = 0;
            ptsNs = anchorNs_;
        }
        if (data && callbacks_.onSound) // no data: a hole, left silent
            callbacks_.onSound(ptsNs, static_cast<const float*>(data), frames);
        framesSinceAnchor_ += frames;
        pa_stream_drop(stream_);
    }
}

} // namespace platform
