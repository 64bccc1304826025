#pragma once

#include <QDBusConnection>
#include <QString>

namespace platform {

// Tells the desktop's portal which installed program is calling. A program
// outside a Flatpak or Snap has no app id there until it registers the id of
// its desktop entry (org.freedesktop.host.portal.Registry, xdg-desktop-portal
// 1.19 and later), and GNOME 48's global shortcuts refuse a caller without
// one. The portal takes that only before any other call on the connection,
// so every portal call of ours goes through ensure() first, on a session
// bus connection of our own: Qt calls the portal on the shared one (its
// settings, the screenshot portal's version) whenever it needs to.
class PortalRegistry {
public:
    // The connection every portal call of this program goes through.
    static QDBusConnection bus();

    // Registers `bus` with the portal as `appId`, unless it did with the
    // portal that runs now (a portal started again knows nobody); logs what
    // came of it, also when the portal has no registry. Blocking (one round
    // trip, more when the bus must start the portal); any thread.
    static void ensure(const QDBusConnection& bus, const QString& appId = QStringLiteral(MERVANE_APP_ID));

    static const QString interface;
};

} // namespace platform
