// How a meter moves: each case is a run of looks (the peak heard since the
// previous look and the time since it) and where the bar and the hold mark
// stand after the last one.

#include "ui/PeakBallistics.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace {

constexpr double kFloor = PeakBallistics::kFloorDb;
// 20 * log10(0.5), rounded to four decimals.
constexpr double kHalfScaleDb = -6.0206; // a peak of 0.5
// A peak of 0.25, which is half of a half and so twice as many decibels down.
constexpr double kQuarterScaleDb = -12.0412;
constexpr double kFrameMs = 33;

struct Look {
    // Linear amplitude, where 1.0 is 0 dB. Larger peaks are expected to read as 0 dB, and zero,
    // tiny or NaN ones as the floor.
    float peak;
    double elapsedMs;
};

struct BallisticsCase {
    const char* name;
    std::vector<Look> looks;
    // The higher of the new peak and the old level after its fall. Half scale followed by 500 ms
    // of silence gives -6.02 - 20 * 0.5 = -16.02 dB.
    double levelDb;
    // The hold is counted from the look that set the mark, without that look's own elapsed time.
    // Silent looks of 1200 and 500 ms after it make 1700 ms, 200 ms past the hold, so the mark has
    // fallen 4 dB.
    double holdDb;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the same namespace as the
// struct. A failing case is then printed by its name instead of its raw bytes.
void PrintTo(const BallisticsCase& c, std::ostream* os)
{
    *os << c.name;
}

class PeakBallisticsTest : public testing::TestWithParam<BallisticsCase> {};

TEST_P(PeakBallisticsTest, TheBarAndTheHoldMarkStandWhereTheyShould)
{
    const BallisticsCase& c = GetParam();
    PeakBallistics meter;
    // One meter takes all the looks in order, so the level and the running hold carry over from
    // one to the next.
    for (const Look& look : c.looks)
        meter.update(look.peak, look.elapsedMs);
    // The tolerance absorbs the rounded decibel constants and the float peaks.
    EXPECT_NEAR(meter.levelDb(), c.levelDb, 0.01);
    EXPECT_NEAR(meter.holdDb(), c.holdDb, 0.01);
}

// NaN compares false with every number, so an ordinary clamp can let it through; a case below pins
// it to the floor.
const float kNaN = std::numeric_limits<float>::quiet_NaN();

// The bar falls 20 dB a second; the mark holds 1.5 s, then falls as fast.
INSTANTIATE_TEST_SUITE_P(
    Looks, PeakBallisticsTest,
    testing::Values(
        BallisticsCase{"SilenceIsTheFloor", {{0, kFrameMs}}, kFloor, kFloor},
        BallisticsCase{"HalfScaleIsMinusSix", {{0.5f, kFrameMs}}, kHalfScaleDb, kHalfScaleDb},
        BallisticsCase{"FullScaleFillsTheBar", {{1.0f, kFrameMs}}, 0, 0},
        BallisticsCase{"OverFullScaleShowsAsFull", {{2.0f, kFrameMs}}, 0, 0},
        BallisticsCase{"BelowTheFloorIsSilence", {{0.0001f, kFrameMs}}, kFloor, kFloor},
        BallisticsCase{"ANaNIsSilence", {{kNaN, kFrameMs}}, kFloor, kFloor},
        BallisticsCase{"TheBarRisesAtOnce", {{0.01f, kFrameMs}, {0.5f, kFrameMs}}, kHalfScaleDb, kHalfScaleDb},
        BallisticsCase{"TheBarFallsAtItsRateWhileTheMarkHolds", {{0.5f, kFrameMs}, {0, 500}}, kHalfScaleDb - 10,
                       kHalfScaleDb},
        BallisticsCase{"TheMarkHoldsForItsWholeTime", {{0.5f, kFrameMs}, {0, 1000}, {0, 500}}, kHalfScaleDb - 30,
                       kHalfScaleDb},
        BallisticsCase{"AfterItsHoldTheMarkFalls", {{0.5f, kFrameMs}, {0, 1500}, {0, 250}}, kHalfScaleDb - 35,
                       kHalfScaleDb - 5},
        BallisticsCase{"ALookAcrossTheHoldsEndFallsOnlyForThePartAfterIt",
                       {{0.5f, kFrameMs}, {0, 1200}, {0, 500}},
                       kHalfScaleDb - 34,
                       kHalfScaleDb - 4},
        BallisticsCase{"ALouderPeakSetsTheMarkAgain",
                       {{0.25f, kFrameMs}, {0, 1400}, {0.5f, kFrameMs}, {0, 1400}},
                       kHalfScaleDb - 28,
                       kHalfScaleDb},
        BallisticsCase{"AQuieterPeakLeavesTheMarkWhereItHolds",
                       {{0.5f, kFrameMs}, {0.25f, 1000}, {0.25f, 600}},
                       kQuarterScaleDb,
                       kHalfScaleDb - 2},
        BallisticsCase{"AnEqualPeakHoldsTheMarkOnASteadyTone",
                       {{0.5f, kFrameMs}, {0.5f, 1400}, {0.5f, 1400}},
                       kHalfScaleDb,
                       kHalfScaleDb},
        BallisticsCase{"TheMarkNeverFallsBelowTheBar", {{0.5f, kFrameMs}, {0.25f, 1000}, {0.25f, 5000}},
                       kQuarterScaleDb, kQuarterScaleDb},
        BallisticsCase{"ALongGapEndsOnTheFloor", {{1.0f, kFrameMs}, {0, 10000}}, kFloor, kFloor}));

TEST(PeakBallistics, TheBarFillsEvenlyInDecibels)
{
    EXPECT_DOUBLE_EQ(PeakBallistics::fraction(kFloor), 0.0);
    // Levels under the floor clamp to an empty bar instead of giving a negative fraction.
    EXPECT_DOUBLE_EQ(PeakBallistics::fraction(kFloor - 20), 0.0);
    // Halfway at -30 dB, with 0 dB as the full bar, means an even scale has its floor at -60 dB.
    EXPECT_DOUBLE_EQ(PeakBallistics::fraction(-30), 0.5);
    EXPECT_DOUBLE_EQ(PeakBallistics::fraction(0), 1.0);
}

TEST(PeakBallistics, AResetForgetsTheHold)
{
    PeakBallistics meter;
    // Full scale comes first so that anything left over would stand above the quarter-scale peak
    // that follows.
    meter.update(1.0f, kFrameMs);
    meter.reset();
    EXPECT_EQ(meter.levelDb(), kFloor);
    EXPECT_EQ(meter.holdDb(), kFloor);
    meter.update(0.25f, kFrameMs);
    // A hold that outlived the reset would still show 0 dB here, because a quieter peak does not
    // lower a mark that is being held.
    EXPECT_NEAR(meter.holdDb(), kQuarterScaleDb, 0.01);
}

} // namespace
