#pragma once

#include <cstdint>
#include <deque>
#include <vector>

namespace platform {

// Keeps a sum of sounds at or below a ceiling under full scale without
// clipping it: a look-ahead peak limiter whose gain falls smoothly over the
// look-ahead before a peak and rises back slowly after it. While nothing comes
// near the ceiling the gain is exactly one and the sound passes bit for bit.
// The channels share one gain, so the stereo image stays where it was.
//
// It hands on each frame once the look-ahead after it has been seen: the
// output trails the input by latencyFrames(), and flush() hands on the rest at
// the end. Frames keep their places: the n-th frame out is the n-th frame in.
// Not thread-safe: one thread uses it.
class PeakLimiter {
public:
    // The highest sample value it lets through: -2 dBFS. Coding the sum as
    // AAC (192 kbit/s) raises its peaks by up to 0.45 dB, measured on takes
    // with speech over loud tones, so a movie made of it peaks at or below
    // -1 dBFS.
    static constexpr float kCeiling = 0.794328235f;

    PeakLimiter(int sampleRate, int channelCount);

    // How many frames the output trails the input.
    int64_t latencyFrames() const { return lookAheadFrames_; }

    // Takes `frames` interleaved frames and appends to `out` those that are
    // ready, limited.
    void process(const float* interleaved, int64_t frames, std::vector<float>& out);

    // At the end: appends every frame still held.
    void flush(std::vector<float>& out);

private:
    // Takes one frame; hands on the one the look-ahead has now passed, if any.
    void push(const float* frame, std::vector<float>& out);

    const int channelCount_;
    const int64_t lookAheadFrames_;
    const int64_t windowFrames_;   // the look-ahead and the frame itself
    const double releasePerFrame_; // the share of the way back to one the gain rises in a frame

    std::vector<float> held_;       // the last window's frames, interleaved, a ring
    std::vector<float> needed_;     // the gain each of them needs, a ring
    std::vector<double> deficits_;  // one minus the last window's released gains, a ring
    std::deque<std::pair<int64_t, float>> minima_; // candidates for the window's lowest needed gain
    int64_t seen_ = 0;              // frames taken so far
    double envelope_ = 1.0;         // the released gain, before smoothing
    double deficitSum_ = 0;         // the sum of deficits_
    int64_t belowOne_ = 0;          // how many of deficits_ are not zero
};

} // namespace platform
