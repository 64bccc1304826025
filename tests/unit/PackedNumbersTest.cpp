#include "platform/media/PackedNumbers.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <vector>

using platform::media::PackedNumbers;

namespace {

std::vector<int64_t> unpacked(const PackedNumbers& numbers)
{
    std::vector<int64_t> out;
    numbers.forEach([&](int64_t v) { out.push_back(v); });
    return out;
}

TEST(PackedNumbersTest, GivesBackWhatWasPutInInOrder)
{
    const std::vector<std::vector<int64_t>> cases = {
        {},
        {0},
        {1024, 1024, 1024, 1024},                     // a sound track's durations: one run
        {3003, 2997, 3000, 3001, 2999},               // a picture track's durations, none equal
        {0, -3000, 6000, -3000, 0, 0, 9000},          // composition offsets, signed
        {std::numeric_limits<uint32_t>::max(), 1, 1, std::numeric_limits<int32_t>::min()},
        {5, 5, 7, 7, 7, 5},
    };
    for (const auto& values : cases) {
        PackedNumbers numbers;
        for (int64_t v : values)
            numbers.push_back(v);
        EXPECT_EQ(unpacked(numbers), values);
        EXPECT_EQ(numbers.size(), values.size());
        EXPECT_EQ(numbers.empty(), values.empty());
        if (!values.empty()) {
            EXPECT_EQ(numbers.back(), values.back());
        }
    }
}

TEST(PackedNumbersTest, RunsComeOutAsRunsAndTheLastNumberCanBeChanged)
{
    PackedNumbers numbers;
    for (int64_t v : {1024, 1024, 1024, 1024})
        numbers.push_back(v);
    numbers.setBack(2000); // a fragment started later: its last sample is lengthened
    numbers.push_back(1024);
    std::vector<std::pair<int64_t, uint64_t>> runs;
    numbers.forEachRun([&](int64_t v, uint64_t count) { runs.emplace_back(v, count); });
    EXPECT_EQ(runs, (std::vector<std::pair<int64_t, uint64_t>>{{1024, 3}, {2000, 1}, {1024, 1}}));
    EXPECT_EQ(numbers.size(), 5u);
    numbers.setBack(1024); // unchanged
    EXPECT_EQ(unpacked(numbers), (std::vector<int64_t>{1024, 1024, 1024, 2000, 1024}));
}

TEST(PackedNumbersTest, AnHourOfSampleSizesTakesAboutTwoBytesEach)
{
    // An hour of AAC frames of 300 to 700 bytes, and an hour of one picture's
    // durations: the first near two bytes a number, the second next to nothing.
    PackedNumbers sizes;
    PackedNumbers durations;
    const int64_t frames = 3600 * 48000 / 1024;
    for (int64_t i = 0; i < frames; ++i) {
        sizes.push_back(300 + (i * 7919) % 400);
        durations.push_back(1024);
    }
    EXPECT_LE(sizes.packedBytes(), size_t(frames) * 2);
    EXPECT_LT(durations.packedBytes(), 16u);
    EXPECT_EQ(durations.size(), size_t(frames));
}

} // namespace
