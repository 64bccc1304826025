#pragma once

#include "platform/screen/ShareableContent.h"
#include "platform/screen/x11/X11WindowFacts.h"
#include "platform/screen/x11/XcbConnection.h"

#include <QHash>
#include <QList>

#include <optional>

namespace platform {

// Reads one snapshot of displays and windows from the X server. Lives for one
// call, on the thread that holds the connection.
class X11ContentReader {
public:
    explicit X11ContentReader(const XcbConnection& conn) : conn_(conn) {}

    ShareableContent read(bool excludeDesktopWindows, bool onScreenWindowsOnly);

    // The displays alone, as read() lists them.
    QList<DisplayInfo> displays() const { return readDisplays(pixelScale()); }

    // Pixels per point: Xft.dpi / 96, at least 1.
    double pixelScale() const;

private:
    QList<DisplayInfo> readDisplays(double scale) const;
    QList<xcb_window_t> clientsFrontToBack() const;
    bool hasEwmhWindowManager() const;
    std::optional<uint32_t> currentDesktop() const;
    WindowInfo describe(const X11WindowFacts& facts, double scale, std::optional<uint32_t> desktop) const;
    QHash<QString, ActivationPolicy> activationPolicies(const QList<X11WindowFacts>& all) const;
    bool isTaskbarWindow(const X11WindowFacts& facts) const;
    int layerOf(const X11WindowFacts& facts) const;
    xcb_atom_t primaryType(const X11WindowFacts& facts) const;

    const XcbConnection& conn_;
};

} // namespace platform
