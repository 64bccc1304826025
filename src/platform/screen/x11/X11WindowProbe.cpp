/*
 * Turns a batch of X requests about one window into an X11WindowFacts value. The constructor only
 * issues requests and keeps their cookies; collect() trades the cookies for replies and decodes
 * the properties through the x11property helpers. A cookie yields its reply once, so collect() is
 * for one call per probe, made while the connection still lives. Only a decorated window inside
 * another window needs further requests, which topLevelRect() sends and waits for one at a time.
 */
#include "platform/screen/x11/X11WindowProbe.h"

#include "platform/screen/x11/X11Property.h"
#include "platform/screen/x11/XcbReply.h"

namespace platform {

namespace prop = x11property;

namespace {

// QMargins takes left, top, right, bottom, hence the swapped middle indexes: a property of 4, 4,
// 30, 5 becomes QMargins(4, 30, 4, 5). A missing or short property gives zero margins.
QMargins extents(const xcb_get_property_reply_t* r)
{
    const auto v = prop::values32(r);
    if (v.size() < 4)
        return {};
    // left, right, top, bottom
    return QMargins(int(v[0]), int(v[2]), int(v[1]), int(v[3]));
}

} // namespace

X11WindowProbe::X11WindowProbe(const XcbConnection& conn, xcb_window_t window) : conn_(conn), window_(window)
{
    xcb_connection_t* c = conn.get();
    const X11Atoms& a = conn.atoms();
    geometry_ = xcb_get_geometry(c, window);
    // The geometry reply places a window relative to its parent, which may be a frame, so the
    // window's own (0, 0) is translated to root coordinates instead.
    origin_ = xcb_translate_coordinates(c, window, conn.root(), 0, 0);
    attributes_ = xcb_get_window_attributes(c, window);
    tree_ = xcb_query_tree(c, window);
    // Where a type is named, a property stored under another type comes back without its value and
    // so counts as absent.
    netFrameExtents_ = prop::request(c, window, a.netFrameExtents, XCB_ATOM_CARDINAL);
    gtkFrameExtents_ = prop::request(c, window, a.gtkFrameExtents, XCB_ATOM_CARDINAL);
    // No type is named for the titles, because text() chooses the decoding from the type that
    // comes back.
    netWmName_ = prop::request(c, window, a.netWmName);
    wmName_ = prop::request(c, window, XCB_ATOM_WM_NAME);
    wmClass_ = prop::request(c, window, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING);
    pid_ = prop::request(c, window, a.netWmPid, XCB_ATOM_CARDINAL);
    types_ = prop::request(c, window, a.netWmWindowType, XCB_ATOM_ATOM);
    states_ = prop::request(c, window, a.netWmState, XCB_ATOM_ATOM);
    desktop_ = prop::request(c, window, a.netWmDesktop, XCB_ATOM_CARDINAL);
    transientFor_ = prop::request(c, window, XCB_ATOM_WM_TRANSIENT_FOR, XCB_ATOM_WINDOW);
}

X11WindowFacts X11WindowProbe::collect()
{
    xcb_connection_t* c = conn_.get();
    const X11Atoms& a = conn_.atoms();
    X11WindowFacts f;
    f.window = window_;

    // Every reply is read, even after a failure, so none is left behind.
    auto geometry = xcbReply(c, xcb_get_geometry_reply, geometry_);
    auto origin = xcbReply(c, xcb_translate_coordinates_reply, origin_);
    auto attributes = xcbReply(c, xcb_get_window_attributes_reply, attributes_);
    auto tree = xcbReply(c, xcb_query_tree_reply, tree_);
    auto netFrameExtents = prop::read(c, netFrameExtents_);
    auto gtkFrameExtents = prop::read(c, gtkFrameExtents_);
    auto netWmName = prop::read(c, netWmName_);
    auto wmName = prop::read(c, wmName_);
    auto wmClass = prop::read(c, wmClass_);
    auto pid = prop::read(c, pid_);
    auto types = prop::read(c, types_);
    auto states = prop::read(c, states_);
    auto desktop = prop::read(c, desktop_);
    auto transientFor = prop::read(c, transientFor_);

    // The tree is not required: without it topLevelRect stays empty and frameRect() does no
    // clipping.
    if (!geometry || !origin || !attributes)
        return f;
    f.exists = true;
    f.clientRect = QRect(origin->dst_x, origin->dst_y, geometry->width, geometry->height);
    f.netFrameExtents = extents(netFrameExtents.get());
    f.gtkFrameExtents = extents(gtkFrameExtents.get());
    // Only a decoration can reach past the client; the walk is for them alone.
    if (!f.netFrameExtents.isNull() && tree)
        f.topLevelRect = tree->parent == tree->root ? f.clientRect : topLevelRect(tree->parent);
    // An existing but empty _NET_WM_NAME still counts as the title; WM_NAME is used only when the
    // first is absent or not 8-bit.
    f.title = prop::text(netWmName.get(), a);
    if (!f.title)
        f.title = prop::text(wmName.get(), a);

    // WM_CLASS is "instance\0class\0"; the class names the application.
    const QList<QByteArray> classParts = prop::bytes(wmClass.get()).split('\0');
    // "xterm\0XTerm\0" splits into three parts, the last one empty, and part 1 is XTerm. An absent
    // property splits into a single empty part and leaves the name unset.
    if (classParts.size() >= 2 && !classParts[1].isEmpty())
        f.wmClassName = QString::fromLatin1(classParts[1]);

    if (const auto v = prop::values32(pid.get()); !v.empty())
        f.pid = v[0];
    for (uint32_t t : prop::values32(types.get()))
        f.windowTypes.append(t);
    for (uint32_t s : prop::values32(states.get()))
        f.states.append(s);
    if (const auto v = prop::values32(desktop.get()); !v.empty())
        f.desktop = v[0];
    f.transient = !prop::values32(transientFor.get()).empty();
    f.mapState = attributes->map_state;
    return f;
}

QRect X11WindowProbe::topLevelRect(xcb_window_t parent) const
{
    xcb_connection_t* c = conn_.get();
    xcb_window_t window = parent;
    for (;;) {
        auto tree = xcbReply(c, xcb_query_tree_reply, xcb_query_tree(c, window));
        if (!tree)
            return {};
        // The root reports no parent, so the second test ends the climb should it ever land there.
        if (tree->parent == tree->root || tree->parent == XCB_WINDOW_NONE)
            break;
        window = tree->parent;
    }
    // A child of the root: its position is in root coordinates, outside its border.
    auto geometry = xcbReply(c, xcb_get_geometry_reply, xcb_get_geometry(c, window));
    if (!geometry)
        return {};
    // X gives the outer corner of the border but a size without it: x 100 with a border of 2
    // starts at 102, and the width stays as it is.
    return QRect(geometry->x + geometry->border_width, geometry->y + geometry->border_width, geometry->width,
                 geometry->height);
}

} // namespace platform
