#pragma once

#include <pulse/pulseaudio.h>

#include <QString>

#include <cstdint>
#include <deque>
#include <functional>
#include <optional>

namespace platform {

// One record stream of float sound: a source, or (with a sink input index)
// the sound of that one playback stream alone. Each run it delivers is
// stamped on platform::monotonicNs by sample count from an anchor, so a hole
// the server reports becomes silence and not a shift; a stream that stood
// still (paused, overrun) is placed by the clock again. A source's anchor is
// the time its first run was read less the stream's latency. A playback
// stream's is when its sound is heard, from the server's timing reports
// (asked for every few hundred milliseconds): its sink mixes sound ahead of
// playing it, by an amount that varies with the sink's block, so no single
// figure read with one run is right. The anchor follows the reports only
// when several in a row agree that it is off.
// Made, used and destroyed on the loop's thread or under its lock.
class PulseRecordStream {
public:
    struct Callbacks {
        std::function<void(int64_t ptsNs, const float* samples, int64_t frames)> onSound;
        // Any change of state (ready, failed, ...).
        std::function<void()> onStateChanged;
        // The stream failed or ended (its source or playback stream is gone).
        std::function<void()> onEnded;
    };

    // Starts connecting; `source` may be empty for the server's choice. A
    // named source that is not there, or goes, ends the stream: it never
    // reads another source in its place.
    // `monitoredSinkInput` is PA_INVALID_INDEX for a plain source.
    PulseRecordStream(pa_context* context, const QString& name, const QString& source, uint32_t monitoredSinkInput,
                      int sampleRate, int channels, Callbacks callbacks);
    ~PulseRecordStream();

    PulseRecordStream(const PulseRecordStream&) = delete;
    PulseRecordStream& operator=(const PulseRecordStream&) = delete;

    pa_stream_state_t state() const;
    uint32_t monitoredSinkInput() const { return monitoredSinkInput_; }

private:
    static void onRead(pa_stream* stream, size_t bytes, void* self);
    static void onState(pa_stream* stream, void* self);
    void readAvailable();
    int64_t firstLatencyNs();
    bool isMonitor() const { return monitoredSinkInput_ != PA_INVALID_INDEX; }
    int64_t durationNs(int64_t frames) const;
    void anchorAt(int64_t frameNs, int64_t framesBefore);
    void moveAnchor(int64_t anchorNs);
    // Monitors: asks the server for its timing now and then, and moves the
    // anchor to what its reports agree on.
    void askForTimingIfDue(int64_t nowNs);
    void followTimingReports(int64_t nowNs, int64_t frames);
    std::optional<int64_t> anchorFromReport();

    pa_stream* stream_ = nullptr;
    const uint32_t monitoredSinkInput_;
    const int sampleRate_;
    const int channels_;
    Callbacks callbacks_;
    bool anchored_ = false;
    int64_t anchorNs_ = 0;   // when the stream's first frame is heard
    int64_t framesRead_ = 0; // since the stream began, holes included
    int64_t usualLagNs_ = 0; // how long after its end a run usually arrives
    // Monitors: whether a report has placed the anchor since it was last set
    // by the clock, the latest reports' anchors, the last report used, and
    // when one was last asked for.
    bool placedByReport_ = false;
    std::deque<int64_t> reportedAnchorsNs_;
    int64_t lastReportNs_ = 0;
    int64_t reportsFromNs_ = 0; // reports made before this (realtime) are stale
    int64_t lastAskNs_ = 0;
    bool ended_ = false;
};

} // namespace platform
