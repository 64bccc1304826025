#include "platform/screen/x11/X11ScreenService.h"

#include "platform/core/Log.h"
#include "platform/core/PlatformError.h"
#include "platform/screen/FrameScaler.h"
#include "platform/screen/ScreenAccessError.h"
#include "platform/screen/x11/X11CaptureTarget.h"
#include "platform/screen/x11/X11ClientListWatcher.h"
#include "platform/screen/x11/X11ContentReader.h"
#include "platform/screen/x11/X11CursorOverlay.h"
#include "platform/screen/x11/X11FrameStream.h"
#include "platform/screen/x11/X11Grabber.h"
#include "platform/screen/x11/XcbConnection.h"
#include "platform/screen/x11/XcbReply.h"

#include <xcb/composite.h>

namespace platform {

X11ScreenService::X11ScreenService() = default;

X11ScreenService::~X11ScreenService()
{
    watcher_.reset();
    grabber_.reset();
    conn_.reset();
}

XcbConnection& X11ScreenService::connection()
{
    if (conn_ && conn_->hasError()) {
        grabber_.reset();
        conn_.reset();
    }
    if (!conn_) {
        conn_ = std::make_unique<XcbConnection>();
        // Every top-level window is drawn off screen from now on (the server
        // composites them itself unless a compositing manager does), so a
        // still of a covered window reads its own pixels at once instead of
        // waiting for its program to repaint what was hidden.
        if (conn_->hasComposite()) {
            xcb_connection_t* c = conn_->get();
            xcbSucceeded(c,
                         xcb_composite_redirect_subwindows_checked(c, conn_->root(), XCB_COMPOSITE_REDIRECT_AUTOMATIC));
        }
        grabber_ = std::make_unique<X11Grabber>(*conn_);
    }
    // Nothing is selected on this connection; drop any stray errors queued as events.
    while (XcbReply<xcb_generic_event_t> stray{xcb_poll_for_event(conn_->get())}) {
    }
    return *conn_;
}

bool X11ScreenService::preflightAccess()
{
    std::lock_guard lock(mutex_);
    try {
        XcbConnection& conn = connection();
        xcb_connection_t* c = conn.get();
        // "Read" means a pixel of the screen can actually be fetched.
        auto pixel =
            xcbReply(c, xcb_get_image_reply, xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, conn.root(), 0, 0, 1, 1, ~0u));
        return bool(pixel);
    } catch (const PlatformError&) {
        return false;
    }
}

ShareableContent X11ScreenService::shareableContent(bool excludeDesktopWindows, bool onScreenWindowsOnly)
{
    std::lock_guard lock(mutex_);
    XcbConnection& conn = connection();
    ShareableContent content = X11ContentReader(conn).read(excludeDesktopWindows, onScreenWindowsOnly);
    if (conn.hasError())
        throw ScreenAccessError(ScreenAccessError::Reason::noDisplay, "The connection to the X display was lost");
    return content;
}

ContentFilter X11ScreenService::filterForDisplay(const DisplayInfo& display)
{
    ContentFilter filter;
    filter.kind = ContentFilter::Kind::display;
    filter.displayID = display.displayID;
    filter.displayPixelFrame = display.pixelFrame;
    filter.pointPixelScale = float(display.pixelScale);
    return filter;
}

ContentFilter X11ScreenService::filterForWindow(const WindowInfo& window)
{
    ContentFilter filter;
    filter.kind = ContentFilter::Kind::window;
    filter.windowID = window.windowID;
    // The scale is the desktop's, the same for every window; a display that
    // cannot be read counts as unscaled.
    std::lock_guard lock(mutex_);
    try {
        filter.pointPixelScale = float(X11ContentReader(connection()).pixelScale());
    } catch (const PlatformError&) {
        filter.pointPixelScale = 1;
    }
    return filter;
}

QImage X11ScreenService::captureImage(const ContentFilter& filter, const StreamConfiguration& config)
{
    if (config.width <= 0 || config.height <= 0)
        throw PlatformError(QString("Cannot take a picture of %1 x %2 pixels").arg(config.width).arg(config.height));
    std::lock_guard lock(mutex_);
    XcbConnection& conn = connection();
    X11CaptureTarget target(conn, filter, X11CaptureTarget::Watch::no);
    if (!target.capturable())
        throw PlatformError("The window is not on screen");
    const BgrxImage picture = grabber_->grab(target.drawable(), target.region());
    if (!picture.data)
        throw PlatformError("Cannot read the screen");
    if (config.showsCursor) {
        X11CursorOverlay cursor(conn);
        cursor.update(target.rootRegion());
        cursor.paint(picture, target.rootRegion().topLeft());
    }
    QImage image(config.width, config.height, QImage::Format_RGB32);
    FrameScaler().fit(picture, BgrxImage{image.bits(), image.width(), image.height(), int(image.bytesPerLine())});
    // RGB32 wants its unused byte at 0xff.
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<uint32_t*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x)
            line[x] |= 0xff000000u;
    }
    return image;
}

std::unique_ptr<FrameStream> X11ScreenService::makeFrameStream(const ContentFilter& filter,
                                                               const StreamConfiguration& config,
                                                               FrameStreamCallbacks callbacks)
{
    return std::make_unique<X11FrameStream>(filter, config, std::move(callbacks));
}

void X11ScreenService::onApplicationsChanged(QObject* context, std::function<void()> handler)
{
    std::lock_guard lock(mutex_);
    if (!watcher_) {
        try {
            watcher_ = std::make_unique<X11ClientListWatcher>();
        } catch (const PlatformError& e) {
            Log::write("screen: cannot watch applications: " + e.message());
            return;
        }
    }
    // Queued to `context`'s thread; Qt drops the connection when `context` goes.
    QObject::connect(watcher_.get(), &X11ClientListWatcher::clientListChanged, context, std::move(handler),
                     Qt::QueuedConnection);
}

} // namespace platform
