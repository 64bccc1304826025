#pragma once

#include "platform/screen/BgrxImage.h"
#include "platform/screen/x11/XcbConnection.h"

#include <QPoint>
#include <QRect>

#include <cstdint>
#include <vector>

namespace platform {

// The pointer drawn into grabbed pictures: the X server leaves it out of every
// grab, so its picture comes from XFixes and is blended in here. Used by one
// thread at a time.
class X11CursorOverlay {
public:
    explicit X11CursorOverlay(const XcbConnection& conn);

    // Asks XFixes to report changes of the cursor's picture on the connection
    // (events handled by the caller through pictureChanged()).
    void watchPictureChanges();
    // Call for each XFixes cursor-notify event.
    void pictureChanged() { pictureStale_ = true; }

    // Reads the current position (and the picture when it changed or was never
    // read); true when the cursor looks different within `rootRect` than at the
    // last paint.
    bool update(const QRect& rootRect);

    // Blends the cursor into `image`, whose top-left pixel is at `imageRootOrigin`.
    void paint(const BgrxImage& image, QPoint imageRootOrigin);

private:
    bool fetchPicture();
    void fetchPosition();
    QRect bounds() const { return QRect(position_ - hotSpot_, size_); }

    const XcbConnection& conn_;
    bool available_;
    bool pictureStale_ = true;
    std::vector<uint32_t> argb_; // premultiplied
    QSize size_;
    QPoint hotSpot_;
    QPoint position_;
    uint32_t serial_ = 0;
    bool visible_ = false;
    QRect paintedBounds_;
    uint32_t paintedSerial_ = 0;
    bool painted_ = false;
};

} // namespace platform
