// The capture thread's level tap: the loudest sample of the blocks noted
// since the last look, taken once; samples that are no number are left out;
// blocks nobody looks at for long are not measured, and are not shown as new
// when someone looks again.

#include "capture/LevelTap.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace {

struct TapCase {
    const char* name;
    std::vector<std::vector<float>> blocks;
    float peak;
};

void PrintTo(const TapCase& c, std::ostream* os)
{
    *os << c.name;
}

class LevelTapTest : public testing::TestWithParam<TapCase> {};

TEST_P(LevelTapTest, TakesTheLoudestSampleSinceTheLastLookOnce)
{
    const TapCase& c = GetParam();
    LevelTap tap;
    for (const std::vector<float>& block : c.blocks)
        tap.note(block.data(), block.size());
    EXPECT_FLOAT_EQ(tap.take(), c.peak);
    EXPECT_EQ(tap.take(), 0.0f) << "taken already";
}

constexpr float kInf = std::numeric_limits<float>::infinity();
const float kNaN = std::numeric_limits<float>::quiet_NaN();

INSTANTIATE_TEST_SUITE_P(
    Blocks, LevelTapTest,
    testing::Values(TapCase{"NothingNoted", {}, 0.0f}, TapCase{"Silence", {{0, 0, 0, 0}}, 0.0f},
                    TapCase{"TheNegativeSideCounts", {{0.1f, -0.7f, 0.3f, 0.2f}}, 0.7f},
                    TapCase{"TheLoudestOfSeveralBlocks", {{0.2f, 0.1f}, {0.6f, -0.4f}, {0.3f, 0.3f}}, 0.6f},
                    TapCase{"OverFullScaleAsItIs", {{1.5f, 0.1f}}, 1.5f},
                    TapCase{"NaNAndInfinityLeftOut", {{kNaN, 0.25f, -kInf, kInf}}, 0.25f}));

TEST(LevelTap, BlocksNobodyLooksAtAreNotShownAsNewWhenSomeoneLooksAgain)
{
    LevelTap tap;
    const std::vector<float> loud{0.9f, -0.9f};
    const std::vector<float> quiet{0.1f, -0.1f};
    for (int block = 0; block < 1000; ++block) // about ten seconds of blocks
        tap.note(loud.data(), loud.size());
    EXPECT_EQ(tap.take(), 0.0f) << "heard long before this look";
    tap.note(quiet.data(), quiet.size());
    EXPECT_FLOAT_EQ(tap.take(), 0.1f) << "measured again once looked at";
}

} // namespace
