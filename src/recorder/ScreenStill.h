#pragma once

#include "platform/Services.h"

#include <QImage>
#include <QRect>

#include <qcoro/qcorotask.h>

#include <optional>

// The whole screen as it is now, for choosing an area of it: its rectangle in
// screen pixels, and a still of it where the screen can be read without the
// desktop's dialog (X11; none through the portal, or when reading failed).
struct ScreenStill {
    QRect screen;
    std::optional<QImage> picture;
};

// Taken off the main thread; none when there is no screen to read at all.
QCoro::Task<std::optional<ScreenStill>> takeScreenStill(platform::Services services);
