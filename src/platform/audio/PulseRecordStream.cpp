#include "platform/audio/PulseRecordStream.h"

#include "platform/audio/PulseProplist.h"
#include "platform/core/Clock.h"
#include "platform/core/Log.h"

#include <algorithm>
#include <ctime>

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
// How often a monitor asks the server for its timing.
constexpr int64_t kTimingReportIntervalNs = 200'000'000;
// This many reports in a row, each further than kAnchorOffNs from the anchor
// on the same side, move it (to their median): a single report is off by
// the server's scheduling, a drift of the clocks or lost sound is not.
constexpr size_t kAgreeingReports = 5;
constexpr int64_t kAnchorOffNs = 4'000'000;
// A report that would place the sound just read further than this from now
// is taken for a broken one.
constexpr int64_t kMaxReportedLagNs = 1'000'000'000;
// PipeWire's session manager (WirePlumber 0.5, with PipeWire 1.x) links a
// stream whose named source is not there to the default source instead, and
// leaves a stream that may not move linked to nothing, silent but ready, when
// its source goes. With this property it ends such a stream, as PulseAudio
// and PipeWire 0.3 do without it; PulseAudio ignores it.
constexpr const char* kNoFallbackProperty = "node.dont-fallback";

int64_t realtimeNs()
{
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    return int64_t(now.tv_sec) * kNsPerSecond + now.tv_nsec;
}

int64_t median(std::deque<int64_t> values)
{
    std::nth_element(values.begin(), values.begin() + values.size() / 2, values.end());
    return values[values.size() / 2];
}
} // namespace

PulseRecordStream::PulseRecordStream(pa_context* context, const QString& name, const QString& source,
                                     uint32_t monitoredSinkInput, int sampleRate, int channels, Callbacks callbacks)
    : monitoredSinkInput_(monitoredSinkInput), sampleRate_(sampleRate), channels_(channels),
      callbacks_(std::move(callbacks))
{
    const pa_sample_spec sampleFormat{PA_SAMPLE_FLOAT32NE, uint32_t(sampleRate), uint8_t(channels)};
    pa_channel_map map;
    pa_channel_map_init_auto(&map, uint8_t(channels), PA_CHANNEL_MAP_DEFAULT);
    const PulseProplist properties(pa_proplist_new());
    if (!source.isEmpty())
        pa_proplist_sets(properties.get(), kNoFallbackProperty, "true");
    stream_ = pa_stream_new_with_proplist(context, name.toUtf8().constData(), &sampleFormat, &map, properties.get());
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
    // ends the stream instead of moving it to another one (on PipeWire only
    // with kNoFallbackProperty set, above).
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

int64_t PulseRecordStream::durationNs(int64_t frames) const
{
    return frames * kNsPerSecond / sampleRate_;
}

void PulseRecordStream::anchorAt(int64_t frameNs, int64_t framesBefore)
{
    anchorNs_ = frameNs - durationNs(framesBefore);
}

void PulseRecordStream::moveAnchor(int64_t anchorNs)
{
    // Runs arrive as late as before; against their new places that is a different lag.
    usualLagNs_ += anchorNs_ - anchorNs;
    anchorNs_ = anchorNs;
}

void PulseRecordStream::askForTimingIfDue(int64_t nowNs)
{
    if (nowNs - lastAskNs_ < kTimingReportIntervalNs)
        return;
    lastAskNs_ = nowNs;
    if (pa_operation* asking = pa_stream_update_timing_info(stream_, nullptr, nullptr))
        pa_operation_unref(asking);
}

std::optional<int64_t> PulseRecordStream::anchorFromReport()
{
    const pa_timing_info* timing = pa_stream_get_timing_info(stream_);
    if (!timing || timing->write_index_corrupt)
        return std::nullopt;
    const int64_t reportRealNs = int64_t(timing->timestamp.tv_sec) * kNsPerSecond + timing->timestamp.tv_usec * 1000;
    if (reportRealNs == lastReportNs_ || reportRealNs < reportsFromNs_)
        return std::nullopt; // seen, or made before the stream stood still
    lastReportNs_ = reportRealNs;
    const int64_t reportNs = monotonicNs() - (realtimeNs() - reportRealNs);
    // At the report the server had taken in write_index bytes of the stream;
    // of those, the sink had yet to play sink_usec, and the monitor source
    // held source_usec more not yet handed on.
    const int64_t bytesPerFrame = int64_t(sizeof(float)) * channels_;
    const int64_t takenInNs = durationNs(timing->write_index / bytesPerFrame);
    const int64_t aheadNs = (int64_t(timing->sink_usec) - int64_t(timing->source_usec)) * 1000;
    return reportNs + aheadNs - takenInNs;
}

void PulseRecordStream::followTimingReports(int64_t nowNs, int64_t frames)
{
    askForTimingIfDue(nowNs);
    const std::optional<int64_t> reported = anchorFromReport();
    if (!reported)
        return;
    const int64_t endNs = *reported + durationNs(framesRead_ + frames);
    if (std::abs(nowNs - endNs) > kMaxReportedLagNs)
        return;
    if (!placedByReport_) { // the first report since the clock placed the stream
        moveAnchor(*reported);
        placedByReport_ = true;
        reportedAnchorsNs_.clear();
        return;
    }
    reportedAnchorsNs_.push_back(*reported);
    if (reportedAnchorsNs_.size() > kAgreeingReports)
        reportedAnchorsNs_.pop_front();
    if (reportedAnchorsNs_.size() < kAgreeingReports)
        return;
    const bool allLater = std::all_of(reportedAnchorsNs_.begin(), reportedAnchorsNs_.end(),
                                      [this](int64_t a) { return a - anchorNs_ > kAnchorOffNs; });
    const bool allEarlier = std::all_of(reportedAnchorsNs_.begin(), reportedAnchorsNs_.end(),
                                        [this](int64_t a) { return anchorNs_ - a > kAnchorOffNs; });
    if (allLater || allEarlier) {
        const int64_t movedNs = median(reportedAnchorsNs_) - anchorNs_;
        moveAnchor(anchorNs_ + movedNs);
        reportedAnchorsNs_.clear();
        // Rare, and a small jump in the track where it happens: worth a line.
        Log::write(QString("sound: the monitor of playback stream %1 moved %2 ms to its place in the server's timing")
                       .arg(monitoredSinkInput_)
                       .arg(double(movedNs) / 1e6, 0, 'f', 1));
    }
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
        const int64_t runNs = durationNs(frames);
        if (!anchored_) {
            anchorAt(nowNs - firstLatencyNs(), framesRead_);
            usualLagNs_ = nowNs - (anchorNs_ + durationNs(framesRead_) + runNs);
            anchored_ = true;
        }
        if (isMonitor())
            followTimingReports(nowNs, frames);
        int64_t ptsNs = anchorNs_ + durationNs(framesRead_);
        if (nowNs - (ptsNs + runNs) > usualLagNs_ + kResyncLateNs) {
            // Much later than runs usually come: the stream stood still
            // (paused playback, an overrun) and counting on would move
            // everything after it too early. Place this run by the clock,
            // until a report made from now on places it better.
            anchorAt(nowNs - usualLagNs_ - runNs, framesRead_);
            ptsNs = anchorNs_ + durationNs(framesRead_);
            placedByReport_ = false;
            reportsFromNs_ = realtimeNs();
        }
        if (data && callbacks_.onSound) // no data: a hole, left silent
            callbacks_.onSound(ptsNs, static_cast<const float*>(data), frames);
        framesRead_ += frames;
        pa_stream_drop(stream_);
    }
}

} // namespace platform
