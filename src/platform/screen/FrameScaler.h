#pragma once

#include "platform/screen/BgrxImage.h"

#include <QRect>

struct SwsContext;

namespace platform {

// Puts a grabbed picture into a picture of fixed size: whole, aspect ratio kept,
// centred on black. A picture within kCopySlackPx of the target size is copied
// without resampling (that difference comes from rounding sizes to even
// numbers, and resampling for it would only blur). Used by one thread at a time.
class FrameScaler {
public:
    FrameScaler() = default;
    ~FrameScaler();
    FrameScaler(const FrameScaler&) = delete;
    FrameScaler& operator=(const FrameScaler&) = delete;

    void fit(const BgrxImage& source, const BgrxImage& target);
    // Copies `source` unscaled into `target` with its top left at `at`,
    // cut to the target, on black: what is left of an area part of which
    // the screen no longer holds stays where it was in the area's picture.
    static void place(const BgrxImage& source, const BgrxImage& target, QPoint at);

    // Where a source of `sourceSize` lands inside a target of `targetSize`.
    static QRect placement(QSize sourceSize, QSize targetSize);
    static bool copiesUnscaled(QSize sourceSize, QSize targetSize);

private:
    SwsContext* sws_ = nullptr;
};

} // namespace platform
