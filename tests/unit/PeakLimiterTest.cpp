#include "platform/audio/PeakLimiter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>
#include <vector>

using platform::PeakLimiter;

namespace {

constexpr int kRate = 48000;
constexpr int kChannels = 2;

// Stereo sound of `seconds`, the same on both sides: `value(t)` at t seconds.
std::vector<float> sound(double seconds, const std::function<double(double)>& value)
{
    std::vector<float> out;
    for (int64_t i = 0; i < int64_t(seconds * kRate); ++i) {
        const auto v = float(value(double(i) / kRate));
        out.push_back(v);
        out.push_back(v);
    }
    return out;
}

double sine(double t, double amplitude, double hz = 440)
{
    return amplitude * std::sin(2 * std::numbers::pi * hz * t);
}

double dB(double value)
{
    return 20 * std::log10(value);
}

// Through the limiter in uneven pieces, as the sum arrives, and flushed.
std::vector<float> limited(const std::vector<float>& in)
{
    PeakLimiter limiter(kRate, kChannels);
    std::vector<float> out;
    const int64_t frames = int64_t(in.size()) / kChannels;
    int64_t at = 0;
    for (int64_t piece = 97; at < frames; piece = piece * 3 % 5003 + 1) {
        const int64_t n = std::min(piece, frames - at);
        limiter.process(in.data() + at * kChannels, n, out);
        at += n;
    }
    limiter.flush(out);
    return out;
}

float peakOf(const std::vector<float>& v, size_t from = 0, size_t to = SIZE_MAX)
{
    float peak = 0;
    for (size_t i = from; i < std::min(to, v.size()); ++i)
        peak = std::max(peak, std::fabs(v[i]));
    return peak;
}

TEST(PeakLimiterTest, KeepsEverySumAtOrBelowItsCeilingAndAQuietOneBitForBit)
{
    const struct {
        const char* name;
        std::function<double(double)> value;
        bool loud;
    } cases[] = {
        {"a -6 dBFS voice", [](double t) { return sine(t, 0.5); }, false},
        {"just under the ceiling", [](double t) { return sine(t, 0.999 * PeakLimiter::kCeiling); }, false},
        {"silence", [](double) { return 0.0; }, false},
        {"a voice and an announcement over it",
         [](double t) { return sine(t, 0.5) + (t > 0.5 && t < 1.5 ? sine(t, 0.6, 180) : 0); }, true},
        {"a full-scale square wave", [](double t) { return std::sin(2 * std::numbers::pi * 100 * t) > 0 ? 1.0 : -1.0; }, true},
        {"far past full scale", [](double t) { return sine(t, 4.0); }, true},
        {"one sample spike in a quiet sum", [](double t) { return sine(t, 0.3) + (std::abs(t - 0.7) < 1e-5 ? 2.5 : 0); }, true},
    };
    for (const auto& c : cases) {
        const std::vector<float> in = sound(2.0, c.value);
        const std::vector<float> out = limited(in);
        ASSERT_EQ(out.size(), in.size()) << c.name << ": every frame is handed on once";
        EXPECT_LE(peakOf(out), PeakLimiter::kCeiling) << c.name;
        if (c.loud) {
            EXPECT_GT(dB(peakOf(out)), dB(PeakLimiter::kCeiling) - 0.1) << c.name << ": turned down to the ceiling, not below it";
        } else {
            EXPECT_EQ(out, in) << c.name << ": bit for bit";
        }
    }
}

TEST(PeakLimiterTest, TurnsDownAroundALoudStretchOnlyAndKeepsEverySampleInItsPlace)
{
    // A quiet tone with a loud burst from 1.0 to 1.2 s.
    const auto value = [](double t) { return sine(t, 0.4) + (t >= 1.0 && t < 1.2 ? sine(t, 0.8, 300) : 0); };
    const std::vector<float> in = sound(3.0, value);
    const std::vector<float> out = limited(in);
    ASSERT_EQ(out.size(), in.size());
    const auto index = [](double seconds) { return size_t(seconds * kRate) * kChannels; };
    // Before the look-ahead reaches the burst, and once the gain is back after it: untouched.
    EXPECT_TRUE(std::equal(out.begin(), out.begin() + std::ptrdiff_t(index(0.99)), in.begin()));
    EXPECT_TRUE(std::equal(out.begin() + std::ptrdiff_t(index(2.5)), out.end(), in.begin() + std::ptrdiff_t(index(2.5))));
    // Inside the burst: at the ceiling, and the same waves (only scaled), not shifted or clipped flat.
    EXPECT_NEAR(dB(peakOf(out, index(1.05), index(1.15))), dB(PeakLimiter::kCeiling), 0.1);
    for (size_t i = index(1.05); i < index(1.15); i += 2) {
        if (std::fabs(in[i]) > 0.05f) {
            EXPECT_GT(out[i] / in[i], 0.5f) << "frame " << i / 2;
            EXPECT_LE(out[i] / in[i], 1.0f) << "frame " << i / 2;
        }
    }
    // The gain falls within the look-ahead before the burst, no earlier.
    const int64_t lead = PeakLimiter(kRate, kChannels).latencyFrames();
    EXPECT_GT(lead, 0);
    EXPECT_LE(lead, kRate / 100) << "at most 10 ms of look-ahead";
    const size_t fallsFrom = index(1.0) - size_t(lead + 1) * kChannels;
    EXPECT_TRUE(std::equal(out.begin(), out.begin() + std::ptrdiff_t(fallsFrom), in.begin()));
}

TEST(PeakLimiterTest, ATransientIsCaughtWithoutAStepInTheGain)
{
    // A steady level (so that the output over the input is the gain at every
    // frame), then a sudden click four times louder than full scale.
    std::vector<float> in = sound(1.5, [](double) { return 0.5; });
    const size_t click = size_t(kRate / 2) * kChannels;
    in[click] = in[click + 1] = 4.0f;
    const std::vector<float> out = limited(in);
    ASSERT_EQ(out.size(), in.size());
    EXPECT_LE(peakOf(out), PeakLimiter::kCeiling);
    EXPECT_NEAR(out[click], PeakLimiter::kCeiling, 1e-6);
    // The gain fades from one frame to the next around the click: no jump a
    // listener would hear as a second click.
    float largestStep = 0;
    float lowest = 1;
    for (size_t i = click - 1000 * kChannels; i < click + 1000 * kChannels; i += kChannels) {
        if (i == click)
            continue;
        const float gain = out[i] / in[i];
        const float before = out[i - kChannels] / in[i - kChannels];
        if (i != click + kChannels)
            largestStep = std::max(largestStep, std::fabs(gain - before));
        lowest = std::min(lowest, gain);
    }
    EXPECT_LT(largestStep, 0.01f);
    EXPECT_LT(lowest, 0.25f) << "turned down around the click";
    EXPECT_EQ(out.back(), in.back()) << "and back to one within a second";
}

TEST(PeakLimiterTest, HoldsItsLookAheadBackUntilTheEnd)
{
    PeakLimiter limiter(kRate, kChannels);
    const std::vector<float> in = sound(0.1, [](double t) { return sine(t, 0.5); });
    std::vector<float> out;
    limiter.process(in.data(), int64_t(in.size()) / kChannels, out);
    EXPECT_EQ(int64_t(out.size()) / kChannels, int64_t(in.size()) / kChannels - limiter.latencyFrames());
    limiter.flush(out);
    EXPECT_EQ(out, in);
    // Emptied by the end: the next sound starts afresh, with nothing before it.
    std::vector<float> again;
    limiter.flush(again);
    EXPECT_TRUE(again.empty());
}

} // namespace
