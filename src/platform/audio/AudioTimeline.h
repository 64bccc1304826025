#pragma once

#include "platform/audio/AudioBuffer.h"

#include <cstdint>
#include <deque>
#include <optional>

namespace platform {

// Sums runs of sound from several sources onto one time line and hands it on
// as one gapless stream: every sample has a fixed place in time, a place no
// source filled is silence, and a run that comes too late for its place is
// dropped rather than shifted. Not thread-safe: one thread uses it.
class AudioTimeline {
public:
    // What take() does with a sum beyond full scale.
    enum class Overload { clamp, keep };

    AudioTimeline(int sampleRate, int channelCount, int64_t startNs, Overload overload = Overload::clamp);

    // Adds `frames` frames of `channels`-channel sound heard from `ptsNs` on.
    // Mono is spread to every channel; extra channels are left out.
    void add(int64_t ptsNs, const float* interleaved, int64_t frames, int channels);

    // Everything from where the last take ended up to `untilNs`; none when
    // that is nothing.
    std::optional<AudioBuffer> take(int64_t untilNs);

    // The end of the latest sound added so far (startNs before any).
    int64_t endOfAddedNs() const;

private:
    int64_t position(int64_t ns) const; // in frames from the start
    int64_t timeOf(int64_t position) const;

    const int sampleRate_;
    const int channelCount_;
    const int64_t startNs_;
    const Overload overload_;
    int64_t emittedFrames_ = 0; // frames handed on so far
    std::deque<float> pending_; // summed sound from emittedFrames_ on, interleaved
    int64_t addedEndFrames_ = 0;
};

} // namespace platform
