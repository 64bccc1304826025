/*
 * Checks how runs of samples from several sources are laid on one time axis and taken off it in
 * order. add() places a run by its time stamp, and take() hands out what lies between the last
 * take and the given time. At 1000 Hz a frame number equals the milliseconds since its block
 * began.
 */
#include "platform/audio/AudioTimeline.h"

#include <gtest/gtest.h>

#include <vector>

using platform::AudioTimeline;

namespace {

// A rate of 1000 Hz makes one frame one millisecond.
constexpr int kRate = 1000;
constexpr int64_t kMs = 1'000'000;
constexpr int64_t kStart = 5000 * kMs;

std::vector<float> constant(int frames, int channels, float value)
{
    return std::vector<float>(size_t(frames) * channels, value);
}

TEST(AudioTimelineTest, SourcesAreSummedWhereTheyWereHeardAndTheRestIsSilence)
{
    AudioTimeline timeline(kRate, 1, kStart);
    const auto a = constant(10, 1, 0.25f);
    const auto b = constant(10, 1, 0.5f);
    timeline.add(kStart + 2 * kMs, a.data(), 10, 1); // 2..12 ms
    timeline.add(kStart + 7 * kMs, b.data(), 10, 1); // 7..17 ms
    const auto out = timeline.take(kStart + 20 * kMs);
    ASSERT_TRUE(out);
    EXPECT_EQ(out->ptsNs, kStart);
    ASSERT_EQ(out->frameCount(), 20);
    const struct {
        int frame;
        float value;
    } cases[] = {{0, 0},      {1, 0},     {2, 0.25f}, {6, 0.25f}, {7, 0.75f},
                 {11, 0.75f}, {12, 0.5f}, {16, 0.5f}, {17, 0},    {19, 0}};
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ(out->samples[size_t(c.frame)], c.value) << "frame " << c.frame;
}

TEST(AudioTimelineTest, TakesFollowOneAnotherWithoutGapsAndNothingNewGivesNone)
{
    AudioTimeline timeline(kRate, 2, kStart);
    const auto first = timeline.take(kStart + 30 * kMs);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->frameCount(), 30);
    EXPECT_EQ(first->channelCount, 2);
    EXPECT_FALSE(timeline.take(kStart + 30 * kMs));
    // A time at or before the last take gives nothing and must not move the position back: the
    // next block starts at 30 ms and has 45 - 30 = 15 frames.
    EXPECT_FALSE(timeline.take(kStart + 10 * kMs));
    const auto second = timeline.take(kStart + 45 * kMs);
    ASSERT_TRUE(second);
    EXPECT_EQ(second->ptsNs, kStart + 30 * kMs);
    EXPECT_EQ(second->frameCount(), 15);
}

TEST(AudioTimelineTest, ARunTooLateForItsPlaceIsCutNotShifted)
{
    AudioTimeline timeline(kRate, 1, kStart);
    timeline.take(kStart + 10 * kMs);
    const auto late = constant(10, 1, 1.0f);
    timeline.add(kStart + 5 * kMs, late.data(), 10, 1); // 5..15 ms; 5..10 are gone
    const auto out = timeline.take(kStart + 20 * kMs);
    ASSERT_TRUE(out);
    ASSERT_EQ(out->frameCount(), 10);
    // The part of the run from 10 to 15 ms survives and fills frames 0 to 4 of this block.
    // Shifting the run instead would have filled all 10.
    for (int i = 0; i < 10; ++i)
        EXPECT_FLOAT_EQ(out->samples[size_t(i)], i < 5 ? 1.0f : 0.0f) << "frame " << i;
}

TEST(AudioTimelineTest, MonoFillsEveryChannelAndASumStaysAValidSample)
{
    AudioTimeline timeline(kRate, 2, kStart);
    const auto loud = constant(4, 1, 0.75f);
    timeline.add(kStart, loud.data(), 4, 1);
    timeline.add(kStart, loud.data(), 4, 1);
    const auto out = timeline.take(kStart + 4 * kMs);
    ASSERT_TRUE(out);
    // 0.75 + 0.75 would be 1.5, so the sum is held at 1.0, in 4 frames x 2 channels = 8 samples.
    EXPECT_EQ(out->samples, constant(4, 2, 1.0f));
    EXPECT_EQ(timeline.endOfAddedNs(), kStart + 4 * kMs);
}

TEST(AudioTimelineTest, AStampFarAheadIsLeftOut)
{
    AudioTimeline timeline(kRate, 1, kStart);
    const auto run = constant(4, 1, 0.5f);
    // One hour ahead: the end of the added sound stays at the start.
    timeline.add(kStart + 3600'000 * kMs, run.data(), 4, 1);
    EXPECT_EQ(timeline.endOfAddedNs(), kStart);
}

} // namespace
