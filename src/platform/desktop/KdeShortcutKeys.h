#pragma once

#include <QDBusConnection>
#include <QList>
#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <optional>

namespace platform {

// The keys KDE Plasma's shortcut service (org.kde.kglobalaccel, in KWin)
// gave an action. KDE Plasma 5.27's portal answers a binding with the keys it
// asked for, even when the service gave them to another program and our
// action none; this asks the service itself. Only simple calls are made: a
// wrong argument type makes the service abort, and KWin with it. Main thread
// only; every call is awaited, none blocks.
class KdeShortcutKeys {
public:
    // The unique name of the service's component that ends with `suffix`
    // (the portal names ours by app id and session token); none when there
    // is none or the service did not answer.
    static QCoro::Task<std::optional<QString>> componentEndingWith(QDBusConnection bus, QString suffix);

    // The key combinations of `action` of `component` (0 for none); none
    // when the service did not answer.
    static QCoro::Task<std::optional<QList<int>>> keysOf(QDBusConnection bus, QString component, QString action);

    // Whether `combinations` hold a key at all (pure).
    static bool anyKeys(const QList<int>& combinations);
};

} // namespace platform
