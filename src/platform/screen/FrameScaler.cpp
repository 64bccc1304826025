/*
 * Puts a BGRX picture into a target of another size, writing every target pixel either from the
 * picture or as zero. One path keeps the whole picture in view, by row copy when the sizes nearly
 * match and by swscale otherwise; the other copies it unscaled at a given point and clips it. The
 * swscale context is kept between calls.
 */
#include "platform/screen/FrameScaler.h"

extern "C" {
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <cmath>
#include <cstring>

namespace platform {

namespace {
// Within this difference rows are copied: 1921x1081 into 1920x1080 loses one column and one row
// instead of being resampled.
constexpr int kCopySlackPx = 2;

// Clears only what lies outside `keep`, which must fit in the target. An empty QRect() has bottom
// -1, so every row is cleared.
void fillBlack(const BgrxImage& target, const QRect& keep)
{
    for (int y = 0; y < target.height; ++y) {
        uint8_t* line = target.line(y);
        if (y < keep.top() || y > keep.bottom()) {
            std::memset(line, 0, size_t(target.width) * 4);
            continue;
        }
        std::memset(line, 0, size_t(keep.left()) * 4);
        std::memset(line + (keep.right() + 1) * 4, 0, size_t(target.width - keep.right() - 1) * 4);
    }
}
} // namespace

FrameScaler::~FrameScaler()
{
    sws_freeContext(sws_);
}

bool FrameScaler::copiesUnscaled(QSize source, QSize target)
{
    return std::abs(source.width() - target.width()) <= kCopySlackPx &&
           std::abs(source.height() - target.height()) <= kCopySlackPx;
}

QRect FrameScaler::placement(QSize source, QSize target)
{
    if (copiesUnscaled(source, target))
        return QRect(QPoint(0, 0), source.boundedTo(target));
    // The smaller ratio fits both sides: 1920x1200 into 1920x1080 gives 0.9, so 1728x1080 at x =
    // 96. The source must not be empty.
    const double s = std::min(double(target.width()) / source.width(), double(target.height()) / source.height());
    const int w = std::clamp(int(std::lround(source.width() * s)), 1, target.width());
    const int h = std::clamp(int(std::lround(source.height() * s)), 1, target.height());
    return QRect((target.width() - w) / 2, (target.height() - h) / 2, w, h);
}

void FrameScaler::fit(const BgrxImage& source, const BgrxImage& target)
{
    if (!source.data || source.width <= 0 || source.height <= 0) {
        fillBlack(target, QRect());
        return;
    }
    const QSize sourceSize(source.width, source.height);
    const QRect place = placement(sourceSize, QSize(target.width, target.height));
    fillBlack(target, place);
    if (copiesUnscaled(sourceSize, QSize(target.width, target.height))) {
        for (int y = 0; y < place.height(); ++y)
            std::memcpy(target.line(y), source.line(y), size_t(place.width()) * 4);
        return;
    }
    sws_ = sws_getCachedContext(sws_, source.width, source.height, AV_PIX_FMT_BGR0, place.width(), place.height(),
                                AV_PIX_FMT_BGR0, SWS_BILINEAR, nullptr, nullptr, nullptr);
    // Only the bars are black so far; without this the middle would keep its old contents.
    if (!sws_) {
        fillBlack(target, QRect());
        return;
    }
    const uint8_t* srcPlanes[1] = {source.data};
    const int srcStrides[1] = {source.bytesPerLine};
    uint8_t* dstPlanes[1] = {target.line(place.y()) + place.x() * 4};
    const int dstStrides[1] = {target.bytesPerLine};
    sws_scale(sws_, srcPlanes, srcStrides, 0, source.height, dstPlanes, dstStrides);
}

void FrameScaler::place(const BgrxImage& source, const BgrxImage& target, QPoint at)
{
    const QRect targetRect(0, 0, target.width, target.height);
    const QRect landing =
        source.data ? QRect(at, QSize(source.width, source.height)).intersected(targetRect) : QRect();
    fillBlack(target, landing);
    if (landing.isEmpty())
        return;
    // With `at` (-10, 5) landing starts at (0, 5), so reading starts at source column 10, row 0.
    const QPoint from = landing.topLeft() - at;
    for (int y = 0; y < landing.height(); ++y)
        std::memcpy(target.line(landing.y() + y) + landing.x() * 4, source.line(from.y() + y) + from.x() * 4,
                    size_t(landing.width()) * 4);
}

} // namespace platform
