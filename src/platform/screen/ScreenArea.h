#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

namespace platform {

// An area of the screen as far as the screen holds it: the part there is to
// read, in screen pixels (empty when none of the area is on the screen), and
// where that part lies in the area's own picture. Pure; any thread.
struct AreaCut {
    QRect visible;
    QPoint offset;
    friend bool operator==(const AreaCut&, const AreaCut&) = default;
};

AreaCut cutArea(const QRect& area, const QRect& screen);

// A picture size the encoder takes: each side rounded down to an even number
// (yuv420p halves both for its colour planes), so an odd area loses its last
// column or row rather than gaining one the screen does not show; none when a
// side would be under two pixels.
QSize evenPictureSize(QSize size);

} // namespace platform
