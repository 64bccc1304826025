#pragma once

#include "platform/screen/portal/ScreenCastGrant.h"

#include <QString>

#include <memory>
#include <optional>

namespace platform {

// The xdg-desktop-portal ScreenCast interface over the session bus. Every call
// blocks until the portal answered: call them off the main thread.
namespace ScreenCastPortal {

// The kinds of source the desktop's portal shares (GNOME's and KDE's share
// monitors and windows, wlroots' portal monitors only); none when no portal
// with the ScreenCast interface answers on the session bus.
struct Offer {
    bool monitors = false;
    bool windows = false;
};
std::optional<Offer> offer();

struct Request {
    ScreenCastGrant::Source source = ScreenCastGrant::Source::monitor;
    bool embedCursor = true;
    QString restoreToken; // "" shows the dialog
};

// Opens a session and starts sharing one source: the desktop shows its dialog
// unless the token still names a source. Throws PlatformError, with a message
// of its own when the user cancelled the dialog.
std::shared_ptr<ScreenCastGrant> start(const Request& request);

// Starts sharing again what the request's token names, without any dialog:
// gives null when the desktop would ask instead (the token names a window
// that is gone, or it was used up); the dialog it began to show is closed at
// once. Throws PlatformError for other failures.
std::shared_ptr<ScreenCastGrant> restore(const Request& request);

} // namespace ScreenCastPortal

} // namespace platform
