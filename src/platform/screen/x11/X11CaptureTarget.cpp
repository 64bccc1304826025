/*
 * Resolves a content filter to an X drawable and a rectangle in it, and keeps both current. The
 * constructor subscribes to events when watching, then runs the first refresh(). After that the
 * caller passes events to handle(), which only classifies them; a geometry change is the caller's
 * cue to call refresh(). For a window that means finding its top-level frame and naming a new
 * pixmap, for a display or an area cutting a rectangle out of the root window. region_ and
 * rootOrigin_ must change together, since rootRegion() adds them.
 */
#include "platform/screen/x11/X11CaptureTarget.h"

#include "platform/core/PlatformError.h"
#include "platform/screen/ScreenArea.h"
#include "platform/screen/x11/X11ContentReader.h"
#include "platform/screen/x11/X11WindowProbe.h"
#include "platform/screen/x11/XcbReply.h"

#include <xcb/composite.h>
#include <xcb/damage.h>
#include <xcb/randr.h>

namespace platform {

X11CaptureTarget::X11CaptureTarget(const XcbConnection& conn, const ContentFilter& filter, Watch watch)
    : conn_(conn), filter_(filter), watch_(watch == Watch::yes)
{
    xcb_connection_t* c = conn_.get();
    if (filter_.kind == ContentFilter::Kind::window) {
        if (watch_) {
            // Selected before the first refresh(), so a change that falls between the two still
            // arrives as an event.
            const uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
            xcb_change_window_attributes(c, filter_.windowID, XCB_CW_EVENT_MASK, &mask);
        }
        refresh();
        // Only a missing window throws. One that exists but is unmapped leaves capturable() false
        // and can become capturable on a later refresh().
        if (gone_)
            throw PlatformError("The window to capture no longer exists");
        return;
    }
    if (watch_ && conn_.hasDamage()) {
        damage_ =
            XcbResource(c, xcb_generate_id(c), [](xcb_connection_t* cc, uint32_t id) { xcb_damage_destroy(cc, id); });
        // At this level the server reports once when the damage becomes non-empty, then stays
        // quiet until clearDamage() empties it.
        xcb_damage_create(c, damage_.id(), conn_.root(), XCB_DAMAGE_REPORT_LEVEL_NON_EMPTY);
    }
    // The screen changing size (a mode switched, a monitor plugged in or out)
    // moves or resizes the display.
    if (watch_ && conn_.hasRandr()) {
        const uint16_t events =
            XCB_RANDR_NOTIFY_MASK_SCREEN_CHANGE | (conn_.hasRandrMonitors() ? XCB_RANDR_NOTIFY_MASK_CRTC_CHANGE : 0);
        xcb_randr_select_input(c, conn_.root(), events);
    }
    refresh();
}

xcb_drawable_t X11CaptureTarget::drawable() const
{
    // Without a pixmap the root is the drawable, which matches the root coordinates
    // refreshWindow() leaves in region_ when Composite is absent.
    if (filter_.kind == ContentFilter::Kind::window && pixmap_)
        return pixmap_.id();
    return conn_.root();
}

bool X11CaptureTarget::refresh()
{
    if (filter_.kind == ContentFilter::Kind::window)
        return capturable_ = refreshWindow();
    const QRect screen(QPoint(0, 0), conn_.rootSize());
    rootOrigin_ = QPoint(0, 0);
    if (!filter_.area.isEmpty()) {
        // An area is read only as far as the screen still holds it.
        const AreaCut cut = cutArea(filter_.area, screen);
        region_ = cut.visible;
        areaOffset_ = cut.offset;
    } else {
        // A display at (1920, 0) sized 1920x1080 on a root 2560 wide is cut to 640x1080, so the
        // read stays inside the root.
        region_ = displayFrame().intersected(screen);
    }
    return capturable_ = !region_.isEmpty();
}

QRect X11CaptureTarget::displayFrame() const
{
    // The display as it is now: one whose mode changed keeps its name with a
    // new frame; one that is gone gives way to the display that leads now, so
    // the take goes on. Every monitor at once is the whole screen as it is
    // now.
    if (filter_.displayID == ContentFilter::kEveryDisplay)
        return QRect(QPoint(0, 0), conn_.rootSize());
    const QList<DisplayInfo> displays = X11ContentReader(conn_).displays();
    for (const DisplayInfo& d : displays)
        if (d.displayID == filter_.displayID)
            return d.pixelFrame;
    // The frame stored in the filter serves only when no display is listed at all.
    return displays.isEmpty() ? filter_.displayPixelFrame : displays.first().pixelFrame;
}

bool X11CaptureTarget::refreshWindow()
{
    const X11WindowFacts facts = X11WindowProbe(conn_, filter_.windowID).collect();
    if (!facts.exists) {
        // Nothing resets gone_: a destroyed window ends this target for good, while the other
        // failures below can pass.
        gone_ = true;
        return false;
    }
    const xcb_window_t topLevel = topLevelOf(filter_.windowID);
    if (topLevel == XCB_WINDOW_NONE)
        return false;
    // Redirection and damage belong to one frame, so they are set up again only when the window
    // has a new top-level.
    if (topLevel != topLevel_)
        follow(topLevel);

    xcb_connection_t* c = conn_.get();
    auto geometry = xcbReply(c, xcb_get_geometry_reply, xcb_get_geometry(c, topLevel));
    auto origin =
        xcbReply(c, xcb_translate_coordinates_reply, xcb_translate_coordinates(c, topLevel, conn_.root(), 0, 0));
    auto attributes = xcbReply(c, xcb_get_window_attributes_reply, xcb_get_window_attributes(c, topLevel));
    // The window can vanish between these requests; a missing reply then means not capturable for
    // now.
    if (!geometry || !origin || !attributes)
        return false;
    rootOrigin_ = QPoint(origin->dst_x, origin->dst_y);
    const QRect whole(0, 0, geometry->width, geometry->height);
    // From root to frame coordinates: a frame rectangle at (110, 130) with the top-level at (100,
    // 100) becomes (10, 30), then is clipped to the top-level's size.
    region_ = facts.frameRect().translated(-rootOrigin_).intersected(whole);

    // A pixmap named earlier keeps the size and content from before a resize or map, so it is
    // dropped even if no new one follows.
    pixmap_.reset();
    // Both are checked because an unmapped client can sit inside a frame that is still mapped.
    if (attributes->map_state != XCB_MAP_STATE_VIEWABLE || facts.mapState != XCB_MAP_STATE_VIEWABLE)
        return false;
    if (!conn_.hasComposite()) {
        // Without Composite only what is visible on screen can be read.
        region_.translate(rootOrigin_);
        // The offset now sits in region_ itself; keeping it here too would make rootRegion() add
        // it twice.
        rootOrigin_ = QPoint(0, 0);
        return !region_.isEmpty();
    }
    return nameWindowPixmap() && !region_.isEmpty();
}

// Climbs from the window until the parent is the root: for a client inside a decoration inside a
// frame, it gives the frame. A window directly under the root is its own top-level.
xcb_window_t X11CaptureTarget::topLevelOf(xcb_window_t window) const
{
    xcb_connection_t* c = conn_.get();
    for (;;) {
        auto tree = xcbReply(c, xcb_query_tree_reply, xcb_query_tree(c, window));
        if (!tree)
            return XCB_WINDOW_NONE;
        if (tree->parent == tree->root || tree->parent == XCB_WINDOW_NONE)
            return window;
        window = tree->parent;
    }
}

void X11CaptureTarget::follow(xcb_window_t topLevel)
{
    xcb_connection_t* c = conn_.get();
    topLevel_ = topLevel;
    pixmap_.reset();
    damage_.reset();
    // Keep the frame drawn off screen while we read it, whatever else the
    // desktop does; the server drops this redirection with our connection.
    if (conn_.hasComposite())
        xcbSucceeded(c, xcb_composite_redirect_window_checked(c, topLevel, XCB_COMPOSITE_REDIRECT_AUTOMATIC));
    if (!watch_)
        return;
    // When the window is its own top-level, the constructor has already selected these events on
    // it.
    if (topLevel != filter_.windowID) {
        const uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
        xcb_change_window_attributes(c, topLevel, XCB_CW_EVENT_MASK, &mask);
    }
    if (conn_.hasDamage()) {
        const uint32_t id = xcb_generate_id(c);
        // Owned only once the server confirms it, so no destroy request goes out for an id that
        // was never created.
        if (xcbSucceeded(c, xcb_damage_create_checked(c, id, topLevel, XCB_DAMAGE_REPORT_LEVEL_NON_EMPTY)))
            damage_ = XcbResource(c, id, [](xcb_connection_t* cc, uint32_t d) { xcb_damage_destroy(cc, d); });
    }
}

bool X11CaptureTarget::nameWindowPixmap()
{
    xcb_connection_t* c = conn_.get();
    const uint32_t id = xcb_generate_id(c);
    // Fails with BadMatch while the frame is unmapped; the next map renames it.
    if (!xcbSucceeded(c, xcb_composite_name_window_pixmap_checked(c, topLevel_, id)))
        return false;
    pixmap_ = XcbResource(c, id, [](xcb_connection_t* cc, uint32_t p) { xcb_free_pixmap(cc, p); });
    return true;
}

X11CaptureTarget::Change X11CaptureTarget::handle(const xcb_generic_event_t* event) const
{
    // The top bit marks events sent by another client; masking it leaves the plain type.
    const uint8_t type = event->response_type & 0x7f;
    // Extension events are numbered from a base the server assigns, so they cannot be cases in the
    // switch below.
    if (conn_.hasDamage() && type == conn_.damageEventBase() + XCB_DAMAGE_NOTIFY) {
        const auto* e = reinterpret_cast<const xcb_damage_notify_event_t*>(event);
        // Reports still queued from a damage object that follow() has replaced carry another id
        // and are ignored.
        return damage_ && e->damage == damage_.id() ? Change::content : Change::none;
    }
    if (filter_.kind != ContentFilter::Kind::window) {
        const bool screenChanged =
            conn_.hasRandr() && (type == conn_.randrEventBase() + XCB_RANDR_SCREEN_CHANGE_NOTIFY ||
                                 type == conn_.randrEventBase() + XCB_RANDR_NOTIFY);
        return screenChanged ? Change::geometry : Change::none;
    }
    const xcb_window_t client = filter_.windowID;
    switch (type) {
    case XCB_DESTROY_NOTIFY: {
        const auto* e = reinterpret_cast<const xcb_destroy_notify_event_t*>(event);
        // Losing only the frame is not the end: the client may live on under a new parent, which
        // refresh() then finds.
        return e->window == client ? Change::destroyed : (e->window == topLevel_ ? Change::geometry : Change::none);
    }
    case XCB_CONFIGURE_NOTIFY: {
        const auto* e = reinterpret_cast<const xcb_configure_notify_event_t*>(event);
        return e->window == client || e->window == topLevel_ ? Change::geometry : Change::none;
    }
    case XCB_MAP_NOTIFY: {
        const auto* e = reinterpret_cast<const xcb_map_notify_event_t*>(event);
        return e->window == client || e->window == topLevel_ ? Change::geometry : Change::none;
    }
    case XCB_UNMAP_NOTIFY: {
        const auto* e = reinterpret_cast<const xcb_unmap_notify_event_t*>(event);
        // An unmap counts as geometry so that refresh() runs and turns capturable() off.
        return e->window == client || e->window == topLevel_ ? Change::geometry : Change::none;
    }
    case XCB_REPARENT_NOTIFY: {
        const auto* e = reinterpret_cast<const xcb_reparent_notify_event_t*>(event);
        // A new parent for the client can mean a new top-level, so the climb in topLevelOf() has
        // to be repeated.
        return e->window == client ? Change::geometry : Change::none;
    }
    default:
        return Change::none;
    }
}

void X11CaptureTarget::clearDamage()
{
    // XCB_NONE twice subtracts everything. Doing this before the grab means that drawing during
    // the grab raises a new report instead of being lost.
    if (damage_)
        xcb_damage_subtract(conn_.get(), damage_.id(), XCB_NONE, XCB_NONE);
}

} // namespace platform
