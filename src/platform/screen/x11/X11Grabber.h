#pragma once

#include "platform/screen/BgrxImage.h"
#include "platform/screen/x11/ShmSegment.h"
#include "platform/screen/x11/XcbConnection.h"
#include "platform/screen/x11/XcbReply.h"

#include <QRect>

#include <memory>

namespace platform {

// Reads rectangles of drawables as 32-bit pixels. Shared memory first: the
// server writes straight into our memory (under 1 ms for a full screen); a
// plain GetImage through the socket (20+ ms) only where shared memory does not
// work. Used by one thread at a time.
class X11Grabber {
public:
    explicit X11Grabber(const XcbConnection& conn);

    // The pixels of `rect` of `drawable`; valid until the next grab. An empty
    // view when the drawable cannot be read (gone, unmapped, other depth).
    BgrxImage grab(xcb_drawable_t drawable, const QRect& rect);

    bool usesSharedMemory() const { return shmUsable_; }

private:
    BgrxImage grabShared(xcb_drawable_t drawable, const QRect& rect);
    BgrxImage grabPlain(xcb_drawable_t drawable, const QRect& rect);
    bool is32BitsPerPixel(uint8_t depth) const;

    const XcbConnection& conn_;
    bool shmUsable_;
    std::unique_ptr<ShmSegment> shm_;
    XcbReply<xcb_get_image_reply_t> plain_;
};

} // namespace platform
