#pragma once

#include "platform/screen/x11/X11WindowFacts.h"
#include "platform/screen/x11/XcbConnection.h"

namespace platform {

// Asks everything about one client window at once: the constructor sends the
// requests, collect() reads the answers. Making many probes before collecting
// any keeps a snapshot to about one round trip however many windows there are;
// a decorated window adds a few of its own (one for each window between it
// and the root, the window manager's frame among them, and one for the
// frame's geometry).
class X11WindowProbe {
public:
    X11WindowProbe(const XcbConnection& conn, xcb_window_t window);
    X11WindowFacts collect();

private:
    // The rectangle of the top-level X window holding ours (walked up from
    // its parent); empty when the server did not answer.
    QRect topLevelRect(xcb_window_t parent) const;

    const XcbConnection& conn_;
    xcb_window_t window_;
    xcb_get_geometry_cookie_t geometry_;
    xcb_translate_coordinates_cookie_t origin_;
    xcb_get_window_attributes_cookie_t attributes_;
    xcb_query_tree_cookie_t tree_;
    xcb_get_property_cookie_t netFrameExtents_;
    xcb_get_property_cookie_t gtkFrameExtents_;
    xcb_get_property_cookie_t netWmName_;
    xcb_get_property_cookie_t wmName_;
    xcb_get_property_cookie_t wmClass_;
    xcb_get_property_cookie_t pid_;
    xcb_get_property_cookie_t types_;
    xcb_get_property_cookie_t states_;
    xcb_get_property_cookie_t desktop_;
    xcb_get_property_cookie_t transientFor_;
};

} // namespace platform
