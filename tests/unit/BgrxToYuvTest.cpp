/*
 * Checks the conversion of 4-byte BGRX pixels to separate Y, U and V planes, with U and V at half
 * width and height. Known colours pin the values, random pictures compare the vector path with the
 * plain one byte for byte, and a striped picture pins the chroma averaging.
 */
#include "platform/media/BgrxToYuv.h"

#include <QRandomGenerator>

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

using platform::media::convertBgrxToYuv420;
using platform::media::YuvPlanes;

namespace {

// Owns the three planes, stored without padding between rows. Width and height must be even, since
// halving an odd size would drop a column or row of chroma.
struct Yuv {
    std::vector<uint8_t> y, u, v;
    YuvPlanes planes(int width) { return {y.data(), width, u.data(), width / 2, v.data(), width / 2}; }
    Yuv(int width, int height)
        : y(size_t(width) * height), u(size_t(width / 2) * (height / 2)), v(size_t(width / 2) * (height / 2))
    {
    }
};

TEST(BgrxToYuvTest, StandardColoursGetTheirLimitedRangeBt601Values)
{
    const struct {
        uint8_t r, g, b;
        int y, u, v;
    } cases[] = {{0, 0, 0, 16, 128, 128},  {255, 255, 255, 235, 128, 128}, {255, 0, 0, 82, 90, 240},
                 {0, 255, 0, 145, 54, 34}, {0, 0, 255, 41, 240, 110},      {128, 128, 128, 126, 128, 128}};
    // Each picture is one flat colour, so averaging changes nothing and one sample from each plane
    // is enough. Black gives Y 16 and white 235, the ends of the limited range.
    for (const auto& c : cases) {
        constexpr int kWidth = 64, kHeight = 4;
        std::vector<uint8_t> bgrx;
        for (int i = 0; i < kWidth * kHeight; ++i)
            bgrx.insert(bgrx.end(), {c.b, c.g, c.r, 0x5a}); // the X byte is anything
        for (bool simd : {true, false}) {
            Yuv out(kWidth, kHeight);
            convertBgrxToYuv420(bgrx.data(), kWidth * 4, kWidth, kHeight, out.planes(kWidth), simd);
            EXPECT_NEAR(out.y[5], c.y, 1) << int(c.r) << "," << int(c.g) << "," << int(c.b) << " simd " << simd;
            EXPECT_NEAR(out.u[3], c.u, 1) << int(c.r) << "," << int(c.g) << "," << int(c.b) << " simd " << simd;
            EXPECT_NEAR(out.v[3], c.v, 1) << int(c.r) << "," << int(c.g) << "," << int(c.b) << " simd " << simd;
        }
    }
}

TEST(BgrxToYuvTest, TheVectorAndThePlainWayGiveTheSameBytesAtEverySize)
{
    QRandomGenerator random(7);
    // Widths such as 100, 34 and 2 are not multiples of 8, so a vector loop taking 8 or more
    // pixels at a time has some left over at the row's end.
    for (const auto& [width, height] : {std::pair{64, 2}, {100, 6}, {1920, 8}, {34, 34}, {2, 2}}) {
        std::vector<uint8_t> bgrx(size_t(width) * height * 4 + 16);
        for (auto& byte : bgrx)
            byte = uint8_t(random.bounded(256));
        Yuv vector(width, height), plain(width, height);
        convertBgrxToYuv420(bgrx.data(), width * 4, width, height, vector.planes(width), true);
        convertBgrxToYuv420(bgrx.data(), width * 4, width, height, plain.planes(width), false);
        EXPECT_EQ(vector.y, plain.y) << width << "x" << height;
        EXPECT_EQ(vector.u, plain.u) << width << "x" << height;
        EXPECT_EQ(vector.v, plain.v) << width << "x" << height;
    }
}

TEST(BgrxToYuvTest, ChromaIsTheAverageOfItsTwoByTwoPixels)
{
    // Columns alternate red and blue, rows alternate full and dark: every
    // 2 x 2 block holds the same mix.
    constexpr int kWidth = 64, kHeight = 2;
    std::vector<uint8_t> bgrx;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            const uint8_t level = y == 0 ? 255 : 0;
            bgrx.insert(bgrx.end(), {uint8_t(x % 2 ? level : 0), 0, uint8_t(x % 2 ? 0 : level), 0});
        }
    Yuv out(kWidth, kHeight);
    convertBgrxToYuv420(bgrx.data(), kWidth * 4, kWidth, kHeight, out.planes(kWidth));
    // Mean colour (64, 0, 64): U and V both above the middle.
    for (int i = 0; i < kWidth / 2; ++i) {
        // One block holds a red, a blue and two black pixels, so red and blue average 255 / 4,
        // about 64. Taking just the top left pixel would give pure red's 90 and 240 instead.
        EXPECT_NEAR(out.u[size_t(i)], 146, 1) << i;
        EXPECT_NEAR(out.v[size_t(i)], 151, 1) << i;
    }
}

} // namespace
