/*
 * Keeps a copy of the pointer's picture and position and blends it into grabbed images. update()
 * refreshes the copy and compares it with what the last paint() recorded, which tells the caller
 * whether the rectangle needs a new picture. paint() then draws from the copy without asking the
 * server. The whole picture is fetched only while it is marked stale; otherwise the position alone
 * is read.
 */
#include "platform/screen/x11/X11CursorOverlay.h"

#include "platform/screen/x11/XcbReply.h"

#include <xcb/xfixes.h>

#include <algorithm>

namespace platform {

X11CursorOverlay::X11CursorOverlay(const XcbConnection& conn) : conn_(conn), available_(conn.hasXFixes()) {}

void X11CursorOverlay::watchPictureChanges()
{
    if (available_)
        xcb_xfixes_select_cursor_input(conn_.get(), conn_.root(), XCB_XFIXES_CURSOR_NOTIFY_MASK_DISPLAY_CURSOR);
}

bool X11CursorOverlay::update(const QRect& rootRect)
{
    if (!available_)
        return false;
    // A failed fetch leaves the picture stale, so the next update() tries again.
    if (pictureStale_)
        pictureStale_ = !fetchPicture();
    else
        fetchPosition();
    const bool touchesNow = visible_ && bounds().intersects(rootRect);
    // A pointer that has left the rectangle still counts as a change, since the last picture shows
    // it there.
    const bool touchedBefore = painted_ && paintedBounds_.intersects(rootRect);
    if (!touchesNow && !touchedBefore)
        return false;
    return !painted_ || bounds() != paintedBounds_ || serial_ != paintedSerial_ || touchesNow != touchedBefore;
}

bool X11CursorOverlay::fetchPicture()
{
    xcb_connection_t* c = conn_.get();
    auto reply = xcbReply(c, xcb_xfixes_get_cursor_image_reply, xcb_xfixes_get_cursor_image(c));
    if (!reply) {
        visible_ = false;
        return false;
    }
    const uint32_t* pixels = xcb_xfixes_get_cursor_image_cursor_image(reply.get());
    const int count = xcb_xfixes_get_cursor_image_cursor_image_length(reply.get());
    argb_.assign(pixels, pixels + count);
    size_ = QSize(reply->width, reply->height);
    hotSpot_ = QPoint(reply->xhot, reply->yhot);
    position_ = QPoint(reply->x, reply->y);
    serial_ = reply->cursor_serial;
    // paint() indexes argb_ by size_ without checks of its own, so a picture with too few pixels
    // must stay hidden.
    visible_ = count >= size_.width() * size_.height() && !size_.isEmpty();
    return true;
}

void X11CursorOverlay::fetchPosition()
{
    xcb_connection_t* c = conn_.get();
    auto reply = xcbReply(c, xcb_query_pointer_reply, xcb_query_pointer(c, conn_.root()));
    if (reply && reply->same_screen)
        position_ = QPoint(reply->root_x, reply->root_y);
}

void X11CursorOverlay::paint(const BgrxImage& image, QPoint imageRootOrigin)
{
    // Recorded even when nothing gets drawn, because update() compares against this state.
    painted_ = true;
    paintedBounds_ = visible_ ? bounds() : QRect();
    paintedSerial_ = serial_;
    if (!visible_ || !image.data)
        return;
    const QRect cursor = bounds().translated(-imageRootOrigin);
    const QRect clipped = cursor.intersected(QRect(0, 0, image.width, image.height));
    for (int y = clipped.top(); y <= clipped.bottom(); ++y) {
        // Skips the part cut off at the left and top: with the cursor at x = -3, clipped.x() is 0
        // and each row starts at its fourth pixel.
        const uint32_t* src = argb_.data() + size_t(y - cursor.y()) * size_.width() + (clipped.x() - cursor.x());
        uint8_t* dst = image.line(y) + clipped.x() * 4;
        for (int x = 0; x < clipped.width(); ++x, ++src, dst += 4) {
            // Premultiplied "over": dst = src + dst * (1 - alpha).
            const uint32_t p = *src;
            const uint32_t keep = 255 - (p >> 24);
            // With alpha 128, source 100 and destination 200, keep is 127 and the result 100 + 99
            // = 199. The cap stops a colour larger than its alpha from wrapping round.
            dst[0] = uint8_t(std::min<uint32_t>(255, (p & 0xff) + dst[0] * keep / 255));
            dst[1] = uint8_t(std::min<uint32_t>(255, ((p >> 8) & 0xff) + dst[1] * keep / 255));
            dst[2] = uint8_t(std::min<uint32_t>(255, ((p >> 16) & 0xff) + dst[2] * keep / 255));
        }
    }
}

} // namespace platform
