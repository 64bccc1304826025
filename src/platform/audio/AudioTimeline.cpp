/*
 * Mixes timed runs of samples into one queue and cuts finished stretches off its front. Times in
 * nanoseconds become frame numbers counted from the start time, and emittedFrames_ marks the
 * border between what was handed on and what can still be summed. add() sums into pending_, whose
 * first value belongs to frame emittedFrames_; take() removes values there and moves the border by
 * the same number of frames. The two must stay in step, or later sound lands in the wrong place.
 */
#include "platform/audio/AudioTimeline.h"

#include <algorithm>

namespace platform {

namespace {
constexpr int64_t kNsPerSecond = 1'000'000'000;
// Sound stamped further ahead than this is taken for a broken stamp and left
// out, so a bad time can never make the time line allocate without bound.
constexpr int64_t kMaxAheadSeconds = 10;
} // namespace

AudioTimeline::AudioTimeline(int sampleRate, int channelCount, int64_t startNs, Overload overload)
    : sampleRate_(sampleRate), channelCount_(channelCount), startNs_(startNs), overload_(overload)
{
}

// Integer division drops the fraction toward zero, so half a second's worth is first added away
// from zero. At 48000 Hz, 11,000 ns is 0.528 frames and gives 1, 10,000 ns is 0.48 and gives 0,
// and -11,000 ns gives -1.
int64_t AudioTimeline::position(int64_t ns) const
{
    const int64_t offset = ns - startNs_;
    // Round to the nearest frame, also for times before the start.
    const int64_t scaled = offset * sampleRate_;
    return (scaled >= 0 ? scaled + kNsPerSecond / 2 : scaled - kNsPerSecond / 2) / kNsPerSecond;
}

int64_t AudioTimeline::timeOf(int64_t position) const
{
    return startNs_ + position * kNsPerSecond / sampleRate_;
}

void AudioTimeline::add(int64_t ptsNs, const float* interleaved, int64_t frames, int channels)
{
    if (channels <= 0 || frames <= 0)
        return;
    int64_t first = position(ptsNs);
    int64_t skip = 0;
    // With 160 frames emitted, a run of 480 frames starting at frame 100 loses its first 60 and
    // puts the other 420 at frame 160.
    if (first < emittedFrames_) { // already handed on: too late for these samples
        skip = emittedFrames_ - first;
        first = emittedFrames_;
    }
    if (skip >= frames || first - emittedFrames_ > kMaxAheadSeconds * sampleRate_)
        return;
    const int64_t count = frames - skip;
    const size_t end = size_t(first - emittedFrames_ + count) * channelCount_;
    // Growing with zeros makes any gap before this run silent and gives the sum below a neutral
    // start.
    if (pending_.size() < end)
        pending_.resize(end, 0.0f);
    auto out = pending_.begin() + (first - emittedFrames_) * channelCount_;
    for (int64_t i = 0; i < count; ++i) {
        const float* frame = interleaved + (skip + i) * channels;
        // A mono run reads its value 0 for each output channel; a stereo run on a mono time line
        // gives only its first channel.
        for (int c = 0; c < channelCount_; ++c)
            *out++ += frame[std::min(c, channels - 1)];
    }
    addedEndFrames_ = std::max(addedEndFrames_, first + count);
}

std::optional<AudioBuffer> AudioTimeline::take(int64_t untilNs)
{
    const int64_t until = position(untilNs);
    if (until <= emittedFrames_)
        return std::nullopt;
    AudioBuffer buffer;
    buffer.ptsNs = timeOf(emittedFrames_);
    buffer.sampleRate = sampleRate_;
    buffer.channelCount = channelCount_;
    const size_t values = size_t(until - emittedFrames_) * channelCount_;
    buffer.samples.assign(values, 0.0f);
    // When less sound is pending than asked for, the rest of the buffer keeps its zeros; when more
    // is pending, the surplus waits for the next take.
    const size_t available = std::min(values, pending_.size());
    // Limiting waits until here because a sum beyond full scale may still be brought back by
    // another source.
    if (overload_ == Overload::clamp)
        std::transform(pending_.begin(), pending_.begin() + available, buffer.samples.begin(),
                       [](float v) { return std::clamp(v, -1.0f, 1.0f); });
    else
        std::copy(pending_.begin(), pending_.begin() + available, buffer.samples.begin());
    pending_.erase(pending_.begin(), pending_.begin() + available);
    // The border moves even over silence, so sound that arrives later for this stretch is dropped
    // by add().
    emittedFrames_ = until;
    return buffer;
}

int64_t AudioTimeline::endOfAddedNs() const
{
    return timeOf(addedEndFrames_);
}

} // namespace platform
