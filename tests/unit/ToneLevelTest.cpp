// The tone measure the sound tests read levels with: a sine whose phase jumps
// once, as a sound track does where it is moved a few milliseconds to keep it
// in step with the pictures, still shows its level when measured in blocks,
// and a sine that is not there shows none.

#include "support/MovieProbe.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

namespace {

constexpr int kRate = 48000;
constexpr double kAmplitude = 0.6;
constexpr double kHz = 440;

// Two seconds of the sine, its phase moved by `jumpCycles` at `jumpSeconds`.
std::vector<float> sineWithAJump(double jumpSeconds, double jumpCycles)
{
    std::vector<float> samples(2 * kRate);
    for (size_t i = 0; i < samples.size(); ++i) {
        const double t = double(i) / kRate;
        const double cycles = kHz * t + (t >= jumpSeconds ? jumpCycles : 0);
        samples[i] = float(kAmplitude * std::sin(2 * std::numbers::pi * cycles));
    }
    return samples;
}

struct JumpCase {
    const char* name;
    double jumpCycles;
};

void PrintTo(const JumpCase& c, std::ostream* os)
{
    *os << c.name;
}

class ToneLevelInBlocksTest : public testing::TestWithParam<JumpCase> {};

INSTANTIATE_TEST_SUITE_P(Jumps, ToneLevelInBlocksTest,
                         testing::Values(JumpCase{"no jump", 0}, JumpCase{"half a cycle", 0.5},
                                         JumpCase{"a 4 ms move", 4e-3 * kHz}),
                         [](const auto& info) { return testenv::caseName(info.param.name); });

TEST_P(ToneLevelInBlocksTest, AJumpInPhaseCostsOnlyItsBlock)
{
    const std::vector<float> samples = sineWithAJump(1.03, GetParam().jumpCycles);
    EXPECT_NEAR(movieprobe::toneLevelInBlocks(samples, kHz, 0.5, 1.7), kAmplitude, 0.1 * kAmplitude);
    EXPECT_LT(movieprobe::toneLevelInBlocks(samples, 660, 0.5, 1.7), 0.02) << "another tone";
}

TEST(ToneLevelTest, OneSumOverTheSpanLosesASineWhosePhaseJumpsByHalfACycle)
{
    // Why the blocks: the same sine measured over the whole span almost vanishes.
    EXPECT_LT(movieprobe::toneLevel(sineWithAJump(1.1, 0.5), kHz, 0.5, 1.7), 0.1);
}

} // namespace
