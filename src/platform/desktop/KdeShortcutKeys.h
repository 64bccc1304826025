#pragma once

#include <QDBusConnection>
#include <QList>
#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <optional>

namespace platform {

// The keys KDE Plasma's shortcut service (org.kde.kglobalaccel, in KWin)
// gave an action. KDE Plasma's portal (5.27 and 6.3) answers a binding with
// the keys it asked for, even when the service gave them to another program
// and our action none; this asks the service itself. Only simple calls are made: a
// wrong argument type makes the service abort, and KWin with it. Main thread
// only; every call is awaited, none blocks.
class KdeShortcutKeys {
public:
    // The names KDE Plasma's portal may give the service's component holding
    // the shortcuts of the session `sessionToken`, most telling first: the
    // program's app id when the portal knows one (Plasma 6), else the token
    // after "token_" (Plasma 6) or as it is (Plasma 5.27). Pure.
    static QStringList componentNamesFor(const QString& sessionToken, const QString& appId);

    // Of the service's components (each as unique name, friendly name, ...),
    // the first of `names` there is. Pure.
    static std::optional<QString> firstPresent(const QList<QStringList>& components, const QStringList& names);

    // The first of `names` the service has a component of; none when there
    // is none or the service did not answer.
    static QCoro::Task<std::optional<QString>> componentNamed(QDBusConnection bus, QStringList names);

    // The key combinations of `action` of `component` (0 for none); none
    // when the service did not answer.
    static QCoro::Task<std::optional<QList<int>>> keysOf(QDBusConnection bus, QString component, QString action);

    // Whether `combinations` hold a key at all (pure).
    static bool anyKeys(const QList<int>& combinations);
};

} // namespace platform
