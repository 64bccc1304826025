#include "capture/LiveMix.h"

#include <gtest/gtest.h>

#include <cmath>

#include <vector>

using platform::AudioBuffer;

namespace {

constexpr int64_t kMs = 1'000'000;
constexpr int64_t kStart = 7000 * kMs; // the first picture, on the capture clock
constexpr int kRate = LiveMix::kSampleRate;

AudioBuffer run(int64_t ptsNs, double seconds, float value, int channels = 2)
{
    AudioBuffer b;
    b.ptsNs = ptsNs;
    b.channelCount = channels;
    b.samples.assign(size_t(seconds * kRate) * channels, value);
    return b;
}

// The left channel of the sum at `seconds` into the movie.
float at(const std::vector<float>& interleaved, double seconds)
{
    return interleaved.at(size_t(seconds * kRate) * 2);
}

std::vector<float> collect(LiveMix& mix, int64_t nowNs)
{
    std::vector<float> out;
    while (auto sum = mix.take(nowNs))
        out.insert(out.end(), sum->samples.begin(), sum->samples.end());
    return out;
}

// Everything due at `nowNs`, then the rest up to `endNs`, as the capture queue takes it.
std::vector<float> collectAll(LiveMix& mix, int64_t nowNs, int64_t endNs)
{
    std::vector<float> out = collect(mix, nowNs);
    if (auto rest = mix.takeRest(endNs))
        out.insert(out.end(), rest->samples.begin(), rest->samples.end());
    return out;
}

TEST(LiveMixTest, SourcesAndAnnouncementsAreSummedAtTheirPlaces)
{
    LiveMix mix(kStart, true, true);
    mix.addApplicationSound(run(kStart, 3.0, 0.25f));
    mix.addMicrophone(run(kStart + 1000 * kMs, 2.0, 0.25f, 1)); // mono is heard on both sides
    ASSERT_TRUE(mix.addAnnouncement(1.5, run(0, 0.5, 0.25f)));
    const std::vector<float> sum = collectAll(mix, kStart + 4000 * kMs, kStart + 3000 * kMs);
    ASSERT_EQ(sum.size(), size_t(3 * kRate) * 2);
    // Under the ceiling the sum is exact: the limiter leaves it alone.
    const struct {
        double seconds;
        float value;
    } cases[] = {{0.5, 0.25f}, {1.2, 0.5f}, {1.7, 0.75f}, {2.2, 0.5f}, {2.99, 0.5f}};
    for (const auto& c : cases)
        EXPECT_EQ(at(sum, c.seconds), c.value) << c.seconds << " s";
    EXPECT_EQ(sum.at(size_t(1.2 * kRate) * 2 + 1), 0.5f) << "right channel";
}

TEST(LiveMixTest, ASumPastTheCeilingIsTurnedDownWhereItIsLoudAndKeepsItsPlaces)
{
    LiveMix mix(kStart, true, true);
    mix.addApplicationSound(run(kStart, 3.0, 0.25f));
    mix.addMicrophone(run(kStart, 3.0, 0.5f, 1));
    ASSERT_TRUE(mix.addAnnouncement(1.5, run(0, 0.5, 0.75f))); // 1.5 together: past full scale
    std::vector<AudioBuffer> runs;
    while (auto sum = mix.take(kStart + 4000 * kMs))
        runs.push_back(*sum);
    if (auto rest = mix.takeRest(kStart + 3000 * kMs))
        runs.push_back(*rest);
    std::vector<float> sum;
    int64_t expectedPts = kStart;
    for (const AudioBuffer& r : runs) {
        EXPECT_EQ(r.ptsNs, expectedPts) << "the runs follow each other without a gap or a shift";
        expectedPts = r.ptsNs + r.frameCount() * 1'000'000'000 / kRate;
        sum.insert(sum.end(), r.samples.begin(), r.samples.end());
    }
    ASSERT_EQ(sum.size(), size_t(3 * kRate) * 2);
    float loudest = 0;
    for (float v : sum)
        loudest = std::max(loudest, std::fabs(v));
    EXPECT_FLOAT_EQ(loudest, platform::PeakLimiter::kCeiling);
    EXPECT_EQ(at(sum, 1.0), 0.75f) << "before the announcement: untouched";
    EXPECT_FLOAT_EQ(at(sum, 1.7), platform::PeakLimiter::kCeiling);
    EXPECT_EQ(at(sum, 2.99), 0.75f) << "after it, once the gain is back: untouched";
}

TEST(LiveMixTest, AnAnnouncementStartsOnTheMixersGridOfSixHundredths)
{
    const struct {
        double at;
        int64_t firstFrame;
    } cases[] = {
        {1.25, 60000},            // 750/600 s
        {1.0005, 48000},          // nearer to 600/600 than to 601/600
        {1.0013, 48080},          // nearer to 601/600
        {-0.3, 0},                // before zero: at zero
    };
    for (const auto& c : cases) {
        LiveMix mix(kStart, false, false);
        ASSERT_TRUE(mix.addAnnouncement(c.at, run(0, 0.1, 1.0f)));
        const std::optional<AudioBuffer> sum = mix.takeRest(kStart + 2000 * kMs);
        ASSERT_TRUE(sum);
        int64_t first = -1;
        for (int64_t i = 0; i < sum->frameCount() && first < 0; ++i)
            if (sum->samples[size_t(i) * 2] != 0)
                first = i;
        EXPECT_EQ(first, c.firstFrame) << "at " << c.at;
    }
}

TEST(LiveMixTest, TheSumWaitsForTheSlowestSourceButNotForever)
{
    LiveMix mix(kStart, true, true);
    mix.addApplicationSound(run(kStart, 5.0, 0.1f));
    mix.addMicrophone(run(kStart, 1.0, 0.1f, 1));
    // At 3 s the microphone has delivered 1 s: the sum stops there.
    // (Less the limiter's look-ahead, which is held back until the next run.)
    const int64_t lookAhead = platform::PeakLimiter(kRate, 2).latencyFrames();
    auto sum = mix.take(kStart + 3000 * kMs);
    ASSERT_TRUE(sum);
    EXPECT_EQ(sum->frameCount(), kRate - lookAhead);
    // At 5 s the microphone is 4 s behind: the sum goes on to 2 s behind now,
    // and a late run of the microphone is left out rather than shifted.
    sum = mix.take(kStart + 5000 * kMs);
    ASSERT_TRUE(sum);
    EXPECT_EQ(sum->ptsNs + (sum->frameCount() + lookAhead) * 1'000'000'000 / kRate, kStart + 3000 * kMs);
    mix.addMicrophone(run(kStart + 1000 * kMs, 1.0, 0.5f, 1));
    sum = mix.takeRest(kStart + 4000 * kMs);
    ASSERT_TRUE(sum);
    EXPECT_FLOAT_EQ(sum->samples.front(), 0.1f);
}

TEST(LiveMixTest, TheSumTrailsNowSoAnAnnouncementMadeNowFindsItsPlace)
{
    LiveMix mix(kStart, false, false);
    const int64_t now = kStart + 3000 * kMs;
    collect(mix, now);
    EXPECT_TRUE(mix.addAnnouncement(3.0, run(0, 0.2, 0.5f)));
    // A place that was handed on already is refused whole, for the mixer to place.
    EXPECT_FALSE(mix.addAnnouncement(2.0, run(0, 0.2, 0.5f)));
    const std::vector<float> rest = [&] {
        auto sum = mix.takeRest(kStart + 4000 * kMs);
        return sum ? sum->samples : std::vector<float>{};
    }();
    float loudest = 0;
    for (float v : rest)
        loudest = std::max(loudest, v);
    EXPECT_FLOAT_EQ(loudest, 0.5f);
}

TEST(LiveMixTest, AnAnnouncementPastTheEndIsCutThere)
{
    LiveMix mix(kStart, true, false);
    mix.addApplicationSound(run(kStart, 2.0, 0.0f));
    ASSERT_TRUE(mix.addAnnouncement(1.5, run(0, 2.0, 0.5f)));
    const std::optional<AudioBuffer> sum = mix.takeRest(kStart + 2000 * kMs);
    ASSERT_TRUE(sum);
    EXPECT_EQ(sum->frameCount(), 2 * kRate);
    EXPECT_FALSE(mix.takeRest(kStart + 2000 * kMs));
}

} // namespace
