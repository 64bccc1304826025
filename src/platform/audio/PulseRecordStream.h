#pragma once

#include <pulse/pulseaudio.h>

#include <QString>

#include <cstdint>
#include <functional>

namespace platform {

// One record stream of float sound: a source, or (with a sink input index)
// the sound of that one playback stream alone. Each run it delivers is
// stamped on platform::monotonicNs: the first with the time it was read minus
// the stream's latency, the later ones by sample count from there, so a hole
// the server reports becomes silence and not a shift; a stream that stood
// still (paused, overrun) is placed by the clock again.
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

    // Starts connecting; `source` may be empty for the server's choice.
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

    pa_stream* stream_ = nullptr;
    const uint32_t monitoredSinkInput_;
    const int sampleRate_;
    const int channels_;
    Callbacks callbacks_;
    bool anchored_ = false;
    int64_t anchorNs_ = 0;
    int64_t framesSinceAnchor_ = 0;
    int64_t usualLagNs_ = 0; // how long after its end a run usually arrives
    bool ended_ = false;
};

} // namespace platform
