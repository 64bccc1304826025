#include "platform/media/PictureFormat.h"

#include <algorithm>

namespace platform::media {

namespace {
// The bit rate of "Standard" at the reference rate, the 30 pictures a second
// most screen recordings are made at.
constexpr int64_t kBitsPerPixelPerSecond = 4;
constexpr int64_t kMinBitsPerSecond = 4'000'000;
constexpr int64_t kMaxBitsPerSecond = 20'000'000;
constexpr int kReferenceFramesPerSecond = 30;
// Pictures beyond the reference rate cost half as much each: at a higher rate
// successive pictures differ less, and x264 codes the difference.
constexpr double kExtraPictureShare = 0.5;
constexpr double kSmallerFileFactor = 0.5;
constexpr double kBestFactor = 2.0;
constexpr int64_t kNsPerSecond = 1'000'000'000;

double qualityFactor(PictureQuality quality)
{
    switch (quality) {
    case PictureQuality::smallerFile:
        return kSmallerFileFactor;
    case PictureQuality::best:
        return kBestFactor;
    case PictureQuality::standard:
        break;
    }
    return 1.0;
}
} // namespace

int64_t PictureFormat::averageBitRate() const
{
    const int64_t atReference =
        std::clamp(int64_t(width) * height * kBitsPerPixelPerSecond, kMinBitsPerSecond, kMaxBitsPerSecond);
    const double rateFactor =
        1.0 + kExtraPictureShare * double(framesPerSecond - kReferenceFramesPerSecond) / kReferenceFramesPerSecond;
    return int64_t(double(atReference) * std::max(rateFactor, kExtraPictureShare) * qualityFactor(quality));
}

int64_t PictureFormat::frameIntervalNs() const
{
    return framesPerSecond > 0 ? kNsPerSecond / framesPerSecond : 0;
}

double PictureFormat::frameIntervalSeconds() const
{
    return framesPerSecond > 0 ? 1.0 / framesPerSecond : 0;
}

} // namespace platform::media
