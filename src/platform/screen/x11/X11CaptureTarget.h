#pragma once

#include "platform/screen/ShareableContent.h"
#include "platform/screen/x11/X11WindowFacts.h"
#include "platform/screen/x11/XcbConnection.h"
#include "platform/screen/x11/XcbResource.h"

#include <QPoint>
#include <QRect>

namespace platform {

// What a filter names on the X server: the drawable to read and the rectangle
// of it that is the picture. For a window that is its top-level frame
// (decoration included, client-side shadow left out), read from the frame's
// Composite pixmap so covered parts are the window's own pixels; for a display,
// its part of the root window as it is now, followed through RandR when the
// screen changes. Used by one thread at a time.
class X11CaptureTarget {
public:
    // watch: also follow the window's changes (events arrive on `conn`, to be
    // passed to handle()) and its damage. Throws PlatformError when the window
    // no longer exists.
    enum class Watch { no, yes };
    X11CaptureTarget(const XcbConnection& conn, const ContentFilter& filter, Watch watch);

    // Re-reads where the window is and names its pixmap again; after a resize,
    // a map or a new parent. Gives capturable().
    bool refresh();

    bool capturable() const { return capturable_; }
    bool gone() const { return gone_; }
    xcb_drawable_t drawable() const;
    QRect region() const { return region_; }                             // in the drawable's coordinates
    QRect rootRegion() const { return region_.translated(rootOrigin_); } // the same on the root window
    // An area's filter: where region() lies in the area's picture.
    bool isArea() const { return !filter_.area.isEmpty(); }
    QPoint areaOffset() const { return areaOffset_; }

    enum class Change { none, content, geometry, destroyed };
    // What one event from the connection means for this target.
    Change handle(const xcb_generic_event_t* event) const;

    // Forgets the damage so far; called just before a grab.
    void clearDamage();

private:
    bool refreshWindow();
    QRect displayFrame() const;
    xcb_window_t topLevelOf(xcb_window_t window) const;
    void follow(xcb_window_t topLevel);
    bool nameWindowPixmap();

    const XcbConnection& conn_;
    ContentFilter filter_;
    bool watch_;
    bool capturable_ = false;
    bool gone_ = false;
    xcb_window_t topLevel_ = XCB_WINDOW_NONE;
    XcbResource pixmap_;
    XcbResource damage_;
    QRect region_;
    QPoint rootOrigin_; // root position of the drawable's (0, 0)
    QPoint areaOffset_;
};

} // namespace platform
