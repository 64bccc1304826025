#pragma once

#include "platform/screen/portal/ScreenCastGrant.h"

#include <QString>

#include <memory>

namespace platform {

// The xdg-desktop-portal ScreenCast interface over the session bus. Every call
// blocks until the portal answered: call them off the main thread.
namespace ScreenCastPortal {

// True when a portal with the ScreenCast interface answers on the session bus.
bool available();

struct Request {
    ScreenCastGrant::Source source = ScreenCastGrant::Source::monitor;
    bool embedCursor = true;
    QString restoreToken; // "" shows the dialog
};

// Opens a session and starts sharing one source: the desktop shows its dialog
// unless the token still names a source. Throws PlatformError, with a message
// of its own when the user cancelled the dialog.
std::shared_ptr<ScreenCastGrant> start(const Request& request);

} // namespace ScreenCastPortal

} // namespace platform
