/*
 * Reads a rectangle of a drawable into memory and hands out a view of its pixels. grab() chooses
 * between a shared block, kept from call to call, and a reply sent through the socket. The view
 * owns nothing: it points into shm_ or plain_, which the next grab may overwrite or free.
 */
#include "platform/screen/x11/X11Grabber.h"

#include "platform/core/Log.h"
#include "platform/core/PlatformError.h"

#include <xcb/shm.h>

namespace platform {

namespace {
constexpr uint32_t kAllPlanes = ~0u;
// Growth margin of the shared block, so a window growing by a few pixels at a
// time does not make a new block for every frame.
constexpr size_t kShmHeadroomBytes = 1 << 20;
} // namespace

X11Grabber::X11Grabber(const XcbConnection& conn) : conn_(conn), shmUsable_(conn.hasShm()) {}

BgrxImage X11Grabber::grab(xcb_drawable_t drawable, const QRect& rect)
{
    if (rect.isEmpty())
        return {};
    if (shmUsable_) {
        const size_t bytes = size_t(rect.width()) * size_t(rect.height()) * 4;
        if (!shm_ || shm_->size() < bytes) {
            // Let go first, so the old and new blocks never exist together and shm_ is null if
            // making the new one throws.
            shm_.reset();
            try {
                // A 1920 x 1080 picture needs 8,294,400 bytes and gets 9,342,976, so growing to
                // 1930 x 1080 (8,337,600) reuses the block.
                shm_ = std::make_unique<ShmSegment>(conn_.get(), bytes + kShmHeadroomBytes);
            } catch (const PlatformError& e) {
                Log::write("screen: shared memory unavailable, using GetImage: " + e.message());
                // Never set back, so later grabs go straight to grabPlain().
                shmUsable_ = false;
            }
        }
    }
    return shmUsable_ ? grabShared(drawable, rect) : grabPlain(drawable, rect);
}

BgrxImage X11Grabber::grabShared(xcb_drawable_t drawable, const QRect& rect)
{
    xcb_connection_t* c = conn_.get();
    auto cookie = xcb_shm_get_image(c, drawable, int16_t(rect.x()), int16_t(rect.y()), uint16_t(rect.width()),
                                    uint16_t(rect.height()), kAllPlanes, XCB_IMAGE_FORMAT_Z_PIXMAP, shm_->id(), 0);
    // The reply comes after the server has filled the block; reading shm_ before it could show old
    // or half-written pixels.
    auto reply = xcbReply(c, xcb_shm_get_image_reply, cookie);
    if (!reply || !is32BitsPerPixel(reply->depth))
        return {};
    return BgrxImage{shm_->data(), rect.width(), rect.height(), rect.width() * 4};
}

BgrxImage X11Grabber::grabPlain(xcb_drawable_t drawable, const QRect& rect)
{
    xcb_connection_t* c = conn_.get();
    auto cookie = xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, drawable, int16_t(rect.x()), int16_t(rect.y()),
                                uint16_t(rect.width()), uint16_t(rect.height()), kAllPlanes);
    plain_ = xcbReply(c, xcb_get_image_reply, cookie);
    if (!plain_ || !is32BitsPerPixel(plain_->depth))
        return {};
    const int bytes = xcb_get_image_data_length(plain_.get());
    if (bytes < rect.width() * rect.height() * 4)
        return {};
    return BgrxImage{xcb_get_image_data(plain_.get()), rect.width(), rect.height(), rect.width() * 4};
}

// Both views assume rows of exactly width * 4 bytes, which holds when a pixel takes 32 bits and
// rows are padded to 32. Depth alone does not tell, so the server's format list is searched; an
// unlisted depth is refused.
bool X11Grabber::is32BitsPerPixel(uint8_t depth) const
{
    const xcb_setup_t* setup = xcb_get_setup(conn_.get());
    for (auto it = xcb_setup_pixmap_formats_iterator(setup); it.rem; xcb_format_next(&it)) {
        if (it.data->depth == depth)
            return it.data->bits_per_pixel == 32 && it.data->scanline_pad == 32;
    }
    return false;
}

} // namespace platform
