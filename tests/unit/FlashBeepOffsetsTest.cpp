// The measure of picture against sound that the flash-and-beep takes rely on:
// it must find each beep's start within a couple of milliseconds whatever
// else the sound holds, and pair each flash with its own beep only.

#include "support/FlashBeepOffsets.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <random>

namespace {

constexpr int kRate = 48000;
constexpr double kToleranceSeconds = 0.002;

struct BeepCase {
    const char* name;
    double beepAmplitude;
    double humHz;        // a steady tone beside the beeps (0: none)
    double noiseSeconds; // a burst of loud noise ending this long before the second beep (0: none)
};

void PrintTo(const BeepCase& c, std::ostream* os)
{
    *os << c.name;
}

class BeepOnsetsTest : public testing::TestWithParam<BeepCase> {};

INSTANTIATE_TEST_SUITE_P(
    Sounds, BeepOnsetsTest,
    testing::Values(BeepCase{"beeps alone", 0.5, 0, 0}, BeepCase{"quiet beeps", 0.05, 0, 0},
                    BeepCase{"beeps beside a microphone's sine", 0.3, 660, 0},
                    BeepCase{"a beep right after a burst of noise", 0.3, 0, 0.06}),
    [](const auto& info) { return testenv::caseName(info.param.name); });

TEST_P(BeepOnsetsTest, FindsEveryBeepWhereItStarts)
{
    const BeepCase& c = GetParam();
    const std::vector<double> starts{0.7371, 3.2, 5.7029};
    std::vector<float> samples(size_t(7 * kRate), 0.0f);
    std::mt19937 random(1);
    std::uniform_real_distribution<float> noise(-0.5f, 0.5f);
    for (size_t i = 0; i < samples.size(); ++i) {
        const double t = double(i) / kRate;
        if (c.humHz > 0)
            samples[i] += float(0.1 * std::sin(2 * std::numbers::pi * c.humHz * t));
        if (c.noiseSeconds > 0 && t > starts[1] - 0.5 && t < starts[1] - c.noiseSeconds)
            samples[i] += noise(random);
        for (double start : starts)
            if (t >= start && t < start + 0.1)
                samples[i] += float(c.beepAmplitude * std::sin(2 * std::numbers::pi * 1000 * (t - start)));
    }
    const double fileStart = 0.25;
    const std::vector<double> found = flashbeep::beepOnsets(samples, fileStart);
    ASSERT_EQ(found.size(), starts.size());
    for (size_t i = 0; i < starts.size(); ++i)
        EXPECT_NEAR(found[i], fileStart + starts[i], kToleranceSeconds) << "beep " << i;
}

TEST(BeepOnsetsTest, SilenceHasNoBeeps)
{
    EXPECT_TRUE(flashbeep::beepOnsets(std::vector<float>(size_t(kRate), 0.0f), 0).empty());
}

TEST(FlashOnsetsTest, APictureTurningBrightIsAFlashAndATakeStartingBrightIsNot)
{
    const std::vector<std::pair<double, double>> luma{{0.0, 235}, {0.5, 16}, {1.0, 20}, {1.033, 235},
                                                      {1.1, 230}, {1.2, 17}, {2.0, 18}, {2.5, 200}};
    EXPECT_EQ(flashbeep::flashOnsets(luma), (std::vector<double>{1.033, 2.5}));
}

TEST(PairUpTest, EachFlashTakesTheNearestBeepOnlyIfNoOtherFlashIsNearer)
{
    // The beep at 4.3 is nearer the flash at 4.4 than the one at 4.0; the
    // flash at 8.0 has no beep within reach, and the beep at 12.0 no flash.
    const std::vector<flashbeep::Pair> pairs =
        flashbeep::pairUp({1.0, 4.0, 4.4, 8.0}, {1.02, 4.3, 12.0}, 0.5);
    ASSERT_EQ(pairs.size(), 2u);
    EXPECT_DOUBLE_EQ(pairs[0].flashSeconds, 1.0);
    EXPECT_NEAR(pairs[0].offsetMs(), 20, 1e-9);
    EXPECT_DOUBLE_EQ(pairs[1].flashSeconds, 4.4);
    EXPECT_NEAR(pairs[1].offsetMs(), -100, 1e-9);
}

} // namespace
