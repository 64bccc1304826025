#pragma once

#include "platform/desktop/GlobalShortcuts.h"

#include <QByteArray>
#include <QList>
#include <QStringList>

#include <optional>

namespace platform {

// Global shortcuts on a Wayland desktop, which hands them out through its
// portal (org.freedesktop.portal.GlobalShortcuts) when it has one: KDE Plasma
// 5.27 and later, GNOME 48 and later. Binding through it is not done yet: the
// outcome says whether the desktop offers them at all, so that where it does
// not, the user can be told how to bind the command line instead.
class PortalGlobalShortcuts : public GlobalShortcuts {
    Q_OBJECT

public:
    QCoro::Task<Outcome> bind(QString id, QKeySequence keys) override;

    // Whether a portal backend of the desktop itself implements global
    // shortcuts: among the backends' descriptions (the *.portal files), one
    // that names the interface and is for one of `desktops`
    // (XDG_CURRENT_DESKTOP's names). The portal falls back to any backend
    // that has the interface, and another desktop's cannot reach this
    // desktop's keyboard (pure).
    static bool desktopBackendOffers(const QList<QByteArray>& portalFiles, const QStringList& desktops);

private:
    // Asked of the portal once; none until then.
    std::optional<bool> offered_;
};

} // namespace platform
