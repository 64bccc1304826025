#pragma once

#include "platform/desktop/GlobalShortcuts.h"
#include "platform/desktop/PortalRegistry.h"
#include "platform/desktop/PortalSession.h"

#include <QByteArray>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QList>
#include <QSet>
#include <QStringList>
#include <QVariantMap>

#include <map>
#include <memory>
#include <optional>

namespace platform {

// Global shortcuts on a Wayland desktop, which hands them out through its
// portal (org.freedesktop.portal.GlobalShortcuts) when it has one: KDE Plasma
// 5.27 and later, GNOME 48 and later. All of them are bound at once in one
// portal session, kept open while this lives; the desktop says which keys
// it gave them (it may ask the user first). Main thread only.
class PortalGlobalShortcuts : public GlobalShortcuts {
    Q_OBJECT

public:
    explicit PortalGlobalShortcuts(QDBusConnection bus = PortalRegistry::bus());
    ~PortalGlobalShortcuts() override;

    QCoro::Task<QList<Outcome>> bind(QList<Shortcut> shortcuts) override;

    // Whether a portal backend of the desktop itself implements global
    // shortcuts: among the backends' descriptions (the *.portal files), one
    // that names the interface and is for one of `desktops`
    // (XDG_CURRENT_DESKTOP's names). The portal falls back to any backend
    // that has the interface, and another desktop's cannot reach this
    // desktop's keyboard (pure).
    static bool desktopBackendOffers(const QList<QByteArray>& portalFiles, const QStringList& desktops);

    // `keys` as the portal's preferred_trigger writes them ("CTRL+ALT+R");
    // "" for keys it has no words for (pure).
    static QString triggerFor(const QKeySequence& keys);

    // The shortcuts of a BindShortcuts answer's results, by id, with the
    // desktop's description of the keys each got ("" for none) (pure).
    static std::map<QString, QString> boundIn(const QVariantMap& results);

    // The keys a trigger_description names: KDE Plasma writes Qt's words
    // ("Ctrl+Alt+R"), GNOME 48 GTK's ("Press <Control><Alt>r"); empty for
    // words of neither (pure).
    static QKeySequence keysDescribedBy(const QString& description);

    QString keysGiven(const QString& id) const override;

private slots:
    void activatedBy(const QDBusMessage& signal);
    void closedByDesktop();

private:
    struct Session {
        PortalSession session;
        std::map<QString, QString> bound; // as boundIn() gives them
    };
    // BindShortcuts' (and CreateSession's) list of shortcuts.
    static QVariant listFor(const QList<Shortcut>& shortcuts);
    static bool allHaveKeys(const std::map<QString, QString>& bound, const QList<Shortcut>& shortcuts);
    QCoro::Task<bool> desktopOffers();
    // Closes our session, if any; the keys bound in it no longer count.
    void endSession();
    QCoro::Task<std::optional<Session>> createSession(QList<Shortcut> shortcuts);
    QCoro::Task<std::map<QString, QString>> bindInSession(QList<Shortcut> shortcuts);
    static bool desktopIsKde();
    // `outcomes` with the shortcuts KDE Plasma's shortcut service gave no keys
    // taken back: its portal tells the keys it asked for.
    QCoro::Task<QList<Outcome>> checkWithKde(QList<Shortcut> shortcuts, QList<Outcome> outcomes);
    // The outcome of each of `shortcuts`; keeps the ids that got keys.
    QList<Outcome> keep(const std::map<QString, QString>& bound, const QList<Shortcut>& shortcuts);

    QDBusConnection bus_;
    // Asked of the portal once; none until then.
    std::optional<bool> offered_;
    std::optional<PortalSession> session_;
    QSet<QString> bound_; // ids the desktop bound in session_
    std::map<QString, QKeySequence> given_; // the keys each id got, where the desktop said
};

} // namespace platform
