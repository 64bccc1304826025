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
    std::optional<QString> title; // _NET_WM_NAME, else WM_NAME
    std::optional<QString> wmClassName;
    uint32_t pid = 0; // _NET_WM_PID, 0 when absent
    QList<xcb_atom_t> windowTypes;
    QList<xcb_atom_t> states;
    std::optional<uint32_t> desktop; // _NET_WM_DESKTOP
    uint8_t mapState = XCB_MAP_STATE_UNMAPPED;
    bool transient = false; // has WM_TRANSIENT_FOR

    // The window as a person sees it: grown by the decoration, without the shadow.
    QRect frameRect() const { return clientRect.marginsRemoved(gtkFrameExtents).marginsAdded(netFrameExtents); }
    bool hasState(xcb_atom_t s) const { return states.contains(s); }
};

} // namespace platform
