#pragma once

#include <xcb/xcb.h>

#include <QList>
#include <QMargins>
#include <QRect>
#include <QString>

#include <cstdint>
#include <optional>

namespace platform {

// What the X server says about one client window at one moment.
struct X11WindowFacts {
    xcb_window_t window = XCB_WINDOW_NONE;
    bool exists = false;          // false when the window is gone
    QRect clientRect;             // root coordinates, pixels, inside the border
    QMargins netFrameExtents;     // decoration the window manager adds around it
    QMargins gtkFrameExtents;     // shadow drawn inside it by client-side decoration
    QRect topLevelRect;           // its top-level X window (its frame, or itself); empty when not known
    std::optional<QString> title; // _NET_WM_NAME, else WM_NAME
    std::optional<QString> wmClassName;
    uint32_t pid = 0; // _NET_WM_PID, 0 when absent
    QList<xcb_atom_t> windowTypes;
    QList<xcb_atom_t> states;
    std::optional<uint32_t> desktop; // _NET_WM_DESKTOP
    uint8_t mapState = XCB_MAP_STATE_UNMAPPED;
    bool transient = false; // has WM_TRANSIENT_FOR

    // The window as a person sees it: grown by the decoration, without the
    // shadow, and no larger than its top-level X window. A compositor that
    // draws the decoration itself (KWin 6 for XWayland clients) still tells
    // its extents, but the frame it gives them is the client's size: the
    // decoration is nowhere in the X server, so it is not part of what can be
    // recorded of the window.
    QRect frameRect() const
    {
        const QRect decorated = clientRect.marginsRemoved(gtkFrameExtents).marginsAdded(netFrameExtents);
        return topLevelRect.isEmpty() ? decorated : decorated.intersected(topLevelRect);
    }
    bool hasState(xcb_atom_t s) const { return states.contains(s); }
};

} // namespace platform
