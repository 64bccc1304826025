#include "platform/audio/PeakLimiter.h"

#include <algorithm>
#include <cmath>

namespace platform {

namespace {
// How far ahead the limiter looks: the gain falls over this long before a peak,
// smoothly enough not to be heard as a click, and the output trails by as much.
constexpr double kLookAheadMs = 5.0;
// How fast the gain comes back after a peak: a time constant, so a run of loud
// sound (a sustained vowel) is turned down once, not at every wave.
constexpr double kReleaseMs = 80.0;
// A released gain this close to one counts as one, so the sound after a loud
// stretch passes bit for bit again instead of forever a hair quieter.
constexpr double kUnityGainTolerance = 1e-3; // 0.01 dB
} // namespace

PeakLimiter::PeakLimiter(int sampleRate, int channelCount)
    : channelCount_(std::max(channelCount, 1)),
      lookAheadFrames_(std::max<int64_t>(1, std::llround(sampleRate * kLookAheadMs / 1000.0))),
      windowFrames_(lookAheadFrames_ + 1),
      releasePerFrame_(1.0 - std::exp(-1000.0 / (kReleaseMs * sampleRate))),
      held_(size_t(windowFrames_ * channelCount_), 0.0f), needed_(size_t(windowFrames_), 1.0f),
      deficits_(size_t(windowFrames_), 0.0)
{
}

void PeakLimiter::process(const float* interleaved, int64_t frames, std::vector<float>& out)
{
    out.reserve(out.size() + size_t(std::max<int64_t>(frames, 0) * channelCount_));
    for (int64_t i = 0; i < frames; ++i)
        push(interleaved + i * channelCount_, out);
}

void PeakLimiter::flush(std::vector<float>& out)
{
    // What follows the end is silence, which needs no turning down.
    const std::vector<float> silence(size_t(channelCount_), 0.0f);
    const int64_t held = std::min(seen_, lookAheadFrames_);
    for (int64_t i = 0; i < held; ++i)
        push(silence.data(), out);
    // Those silent frames are not part of the sound: start again empty.
    seen_ = 0;
    minima_.clear();
    std::fill(held_.begin(), held_.end(), 0.0f);
    std::fill(needed_.begin(), needed_.end(), 1.0f);
    std::fill(deficits_.begin(), deficits_.end(), 0.0);
    envelope_ = 1.0;
    deficitSum_ = 0;
    belowOne_ = 0;
}

void PeakLimiter::push(const float* frame, std::vector<float>& out)
{
    const int64_t n = seen_++;
    const size_t slot = size_t(n % windowFrames_);
    float peak = 0;
    for (int c = 0; c < channelCount_; ++c)
        peak = std::max(peak, std::fabs(frame[c]));
    const float needed = peak > kCeiling ? kCeiling / peak : 1.0f;
    std::copy(frame, frame + channelCount_, held_.begin() + std::ptrdiff_t(slot) * channelCount_);
    needed_[slot] = needed;
    // The lowest gain any frame of the window [n - look-ahead, n] needs.
    while (!minima_.empty() && minima_.back().second >= needed)
        minima_.pop_back();
    minima_.emplace_back(n, needed);
    const int64_t t = n - lookAheadFrames_; // the frame handed on now
    while (minima_.front().first < t)
        minima_.pop_front();
    if (t < 0)
        return;
    // Falls at once to what the window needs, rises back slowly.
    envelope_ = std::min<double>(minima_.front().second, envelope_ + (1.0 - envelope_) * releasePerFrame_);
    if (1.0 - envelope_ < kUnityGainTolerance)
        envelope_ = 1.0;
    // Averaged over the last window: every window that holds frame t lies
    // within frame t's reach, so the average never exceeds what t needs.
    const size_t ring = size_t(t % windowFrames_);
    belowOne_ -= deficits_[ring] != 0.0;
    deficitSum_ -= deficits_[ring];
    deficits_[ring] = 1.0 - envelope_;
    belowOne_ += deficits_[ring] != 0.0;
    deficitSum_ += deficits_[ring];
    if (belowOne_ == 0)
        deficitSum_ = 0; // no rounding left behind to drift
    const float* in = held_.data() + ring * size_t(channelCount_);
    if (belowOne_ == 0 && needed_[ring] == 1.0f) {
        out.insert(out.end(), in, in + channelCount_);
        return;
    }
    // The first frames have no full window behind them, and rounding may
    // leave the average a hair high: never above what the frame needs.
    const float gain = std::min(float(1.0 - deficitSum_ / double(windowFrames_)), needed_[ring]);
    for (int c = 0; c < channelCount_; ++c)
        out.push_back(std::clamp(in[c] * gain, -kCeiling, kCeiling));
}

} // namespace platform
