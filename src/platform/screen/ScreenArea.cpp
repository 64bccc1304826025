/*
 * Plain rectangle arithmetic that finds the readable part of an area and an even picture size.
 */
#include "platform/screen/ScreenArea.h"

namespace platform {

namespace {
constexpr int kSmallestEvenSidePx = 2;
} // namespace

AreaCut cutArea(const QRect& area, const QRect& screen)
{
    const QRect visible = area.intersected(screen);
    if (visible.isEmpty())
        return {};
    // An area starting at x -100 on a screen starting at 0 gets offset 100.
    return {visible, visible.topLeft() - area.topLeft()};
}

QSize evenPictureSize(QSize size)
{
    const QSize even(size.width() / 2 * 2, size.height() / 2 * 2);
    if (even.width() < kSmallestEvenSidePx || even.height() < kSmallestEvenSidePx)
        return {};
    return even;
}

} // namespace platform
