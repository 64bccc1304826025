/*
 * Exercises the mapping from clock time to take time, in which finished pauses are cut out and
 * later moments move back by their length. Three queries are compared: sampleTime yields nothing
 * inside a pause, takeTime stands still there, and pausedNs grows there. Tables are written in
 * milliseconds and scaled to nanoseconds at each call, and every test makes its pause and resume
 * calls in rising time order.
 */
#include "capture/PauseTimeline.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

constexpr int64_t kMs = 1'000'000;

// Paused from 1 s to 3 s and from 5 s to 6 s: three seconds gone by 6 s.
PauseTimeline twoPauses()
{
    PauseTimeline t;
    t.pause(1000 * kMs);
    t.resume(3000 * kMs);
    t.pause(5000 * kMs);
    t.resume(6000 * kMs);
    return t;
}

} // namespace

TEST(PauseTimeline, SamplesAfterPausesMoveBackAndThoseInsideAreDropped)
{
    const PauseTimeline t = twoPauses();
    struct Case {
        int64_t stampedMs;
        std::optional<int64_t> onTakeMs;
    };
    // A pause includes its start but not its end: 1000 is dropped, while 3000 is kept and lands on
    // 1000. By 6000 both pauses count, 2000 + 1000, which leaves 3000.
    const Case cases[] = {
        {0, 0},           {999, 999},    {1000, std::nullopt}, {2999, std::nullopt}, {3000, 1000},
        {4999, 2999},     {5000, std::nullopt},                {5999, std::nullopt}, {6000, 3000},
        {10'000, 7000},
    };
    for (const Case& c : cases) {
        const std::optional<int64_t> got = t.sampleTime(c.stampedMs * kMs);
        const std::optional<int64_t> want = c.onTakeMs ? std::optional<int64_t>(*c.onTakeMs * kMs) : std::nullopt;
        EXPECT_EQ(got, want) << "stamped at " << c.stampedMs << " ms";
    }
}

TEST(PauseTimeline, AMomentInsideAPauseIsWhereThePauseBegan)
{
    const PauseTimeline t = twoPauses();
    struct Case {
        int64_t nowMs;
        int64_t takeMs;
        int64_t pausedMs;
    };
    // In each row takeMs and pausedMs add up to nowMs. At 5500 the first pause gives 2000 and the
    // second 500 so far, so 2500 is paused and 3000 is on the take.
    const Case cases[] = {{500, 500, 0}, {2000, 1000, 1000}, {4000, 2000, 2000}, {5500, 3000, 2500}, {9000, 6000, 3000}};
    for (const Case& c : cases) {
        EXPECT_EQ(t.takeTime(c.nowMs * kMs), c.takeMs * kMs) << c.nowMs << " ms";
        EXPECT_EQ(t.pausedNs(c.nowMs * kMs), c.pausedMs * kMs) << c.nowMs << " ms";
    }
}

TEST(PauseTimeline, APauseUnderWayDropsEverythingAfterItsStartAndCountsUpToNow)
{
    PauseTimeline t = twoPauses();
    ASSERT_TRUE(t.pause(8000 * kMs));
    EXPECT_TRUE(t.paused());
    EXPECT_EQ(t.sampleTime(7999 * kMs), 4999 * kMs) << "taken before the pause, arriving late";
    EXPECT_EQ(t.sampleTime(8000 * kMs), std::nullopt);
    EXPECT_EQ(t.sampleTime(20'000 * kMs), std::nullopt);
    // The open pause counts up to the time asked about: 3000 finished plus 10'000 - 8000 gives
    // 5000.
    EXPECT_EQ(t.pausedNs(10'000 * kMs), 5000 * kMs);
    EXPECT_EQ(t.takeTime(10'000 * kMs), 5000 * kMs);
}

TEST(PauseTimeline, PausingTwiceOrResumingWhileRunningChangesNothing)
{
    PauseTimeline t;
    EXPECT_FALSE(t.resume(100 * kMs));
    EXPECT_TRUE(t.pause(1000 * kMs));
    EXPECT_FALSE(t.pause(1500 * kMs)) << "the first pause's start stays";
    EXPECT_TRUE(t.resume(2000 * kMs));
    EXPECT_FALSE(t.resume(2500 * kMs));
    EXPECT_FALSE(t.paused());
    // Tells which start was kept: a pause from 1000 to 2000 gives 1500, but one moved to 1500
    // would give 2000.
    EXPECT_EQ(t.sampleTime(2500 * kMs), 1500 * kMs);
    EXPECT_EQ(t.pausedNs(3000 * kMs), 1000 * kMs);
}
