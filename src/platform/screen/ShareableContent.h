#pragma once

#include <QList>
#include <QRect>
#include <QRectF>
#include <QString>

#include <cstdint>
#include <memory>
#include <optional>

namespace platform {

class ScreenCastGrant;

// Whether an application shows in a task bar: regular when it has a normal
// window that does not skip the taskbar, accessory otherwise.
enum class ActivationPolicy { regular = 0, accessory = 1, prohibited = 2 };

struct RunningApplication {
    QString applicationName; // WM_CLASS class
    qint64 processID = 0;    // _NET_WM_PID; 0 when the client does not say
    ActivationPolicy activationPolicy = ActivationPolicy::regular;
};

struct DisplayInfo {
    uint32_t displayID = 0;
    QString name;          // the RandR monitor's name ("DP-1"); empty when unknown
    QRect pixelFrame;      // in root-window pixels
    double pixelScale = 1; // pixels per point (Xft.dpi / 96, at least 1)
    int width = 0;         // points
    int height = 0;        // points
};

struct WindowInfo {
    uint32_t windowID = 0;
    QRectF frame;                  // points, root coordinates, decoration included
    std::optional<QString> title;  // _NET_WM_NAME, else WM_NAME
    int windowLayer = 0;           // 0 for normal windows
    bool isOnScreen = false;       // viewable, not hidden, on the current desktop
    std::optional<RunningApplication> owningApplication;
};

// A snapshot of what can be captured: displays with the primary (or the one at
// (0, 0)) first, windows front to back.
struct ShareableContent {
    QList<DisplayInfo> displays;
    QList<WindowInfo> windows;
};

// What to capture: one display or one window.
struct ContentFilter {
    enum class Kind { display, window };
    // A display filter of this id records every monitor at once: the whole
    // screen as it is now, followed when it changes size.
    static constexpr uint32_t kEveryDisplay = 0xFFFFFFFFu;
    Kind kind = Kind::display;
    uint32_t displayID = 0;
    QRect displayPixelFrame; // for a display filter
    // For a display filter: only this rectangle of the screen, in screen
    // pixels (the root window's on X11, the shared monitor's through the
    // portal), as far as the screen holds it; empty for the whole display.
    QRect area;
    uint32_t windowID = 0;   // for a window filter
    float pointPixelScale = 1;
    // The desktop, not the program, decides what is shared (the ScreenCast
    // portal of a Wayland session): a display or a window the user picks in
    // the desktop's own dialog. Such a filter captures nothing until bound
    // (ScreenService::bindSource), which fills `grant`.
    bool chosenByDesktop = false;
    // The desktop's token for an earlier choice of the same source; after
    // binding, the newest one ("" when the desktop gave none).
    QString restoreToken;
    // Whether the desktop draws the pointer into what it shares; asked for
    // when binding, as the desktop draws it or not for the whole session.
    bool desktopDrawsCursor = true;
    std::shared_ptr<ScreenCastGrant> grant;
};

} // namespace platform
