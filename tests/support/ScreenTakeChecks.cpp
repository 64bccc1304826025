/*
 * Judges a recorded movie from numbers read out of it: first the display times of its pictures,
 * then the lengths stated in its index and the positions of its key frames. Both checks need
 * `shown` in ascending order, since they take its last entry as the end of the pictures.
 */
#include "support/ScreenTakeChecks.h"

#include "support/MovieProbe.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace screentake {

namespace {
constexpr double kKeyFrameSeconds = 2;
constexpr double kTimeSlackSeconds = 0.001;
} // namespace

double expectPicturesThroughout(const std::vector<double>& shown, double until, double mostGapSeconds)
{
    if (shown.size() < 2) {
        ADD_FAILURE() << shown.size() << " pictures";
        return 0;
    }
    EXPECT_LT(shown.front(), mostGapSeconds);
    double largestGap = 0;
    for (size_t i = 1; i < shown.size(); ++i)
        largestGap = std::max(largestGap, shown[i] - shown[i - 1]);
    EXPECT_LT(largestGap, mostGapSeconds);
    EXPECT_GT(shown.back(), until);
    return largestGap;
}

void expectLengthsAndKeyFrames(const QString& movie, const std::vector<double>& shown, double mostGapSeconds)
{
    ASSERT_FALSE(shown.empty());
    const movieprobe::StatedLengths stated = movieprobe::statedLengths(movie);
    ASSERT_FALSE(stated.trackMedia.empty());
    EXPECT_NEAR(stated.trackShown[0], stated.trackMedia[0], kFrameSeconds);
    EXPECT_NEAR(stated.trackMedia[0], shown.back() + kFrameSeconds, kFrameSeconds);
    EXPECT_NEAR(stated.movie, *std::max_element(stated.trackMedia.begin(), stated.trackMedia.end()), kFrameSeconds);

    const std::vector<double> keys = movieprobe::keyFrameTimes(movie);
    // Key frames belong to the marks 0, 2, 4 and so on: a last picture at 4.97 s gives 4.97 / 2 =
    // 2.48, cut to 2, plus 1 for the mark at zero, so 3 key frames.
    ASSERT_EQ(keys.size(), size_t(shown.back() / kKeyFrameSeconds) + 1);
    for (size_t i = 0; i < keys.size(); ++i) {
        EXPECT_GE(keys[i], double(i) * kKeyFrameSeconds - kTimeSlackSeconds) << i;
        EXPECT_LT(keys[i], double(i) * kKeyFrameSeconds + mostGapSeconds) << i;
    }
}

} // namespace screentake
