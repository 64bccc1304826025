#pragma once

#include <QKeySequence>
#include <QList>
#include <QObject>
#include <QString>

#include <qcoro/qcorotask.h>

namespace platform {

// Keys that reach the program whichever window has the keyboard. Main thread only.
class GlobalShortcuts : public QObject {
    Q_OBJECT

public:
    enum class Outcome {
        bound,          // pressing the keys emits activated(id)
        boundToOther,   // bound, but to other keys the desktop chose: see keysGiven(id)
        takenByAnother, // another program holds these keys
        invalid,        // no key of this keyboard makes this combination
        desktopHasNone, // the desktop offers programs no global shortcuts
        refused,        // the desktop offers them, but did not bind these (the log says why)
    };

    struct Shortcut {
        QString id;
        QKeySequence keys;   // one combination, such as Ctrl+Alt+R
        QString description; // what pressing it does, for a desktop that lists it
    };

    // Binds each of `shortcuts` in place of those of the last call; gives
    // their outcomes in the same order. A desktop may take a moment to say
    // whether it can (or ask the user).
    virtual QCoro::Task<QList<Outcome>> bind(QList<Shortcut> shortcuts) = 0;

    // The keys the desktop gave `id` in the last binding, as Qt's portable
    // text writes them ("Ctrl+Alt+Q"); "" when it did not say in words we know.
    virtual QString keysGiven(const QString& id) const
    {
        Q_UNUSED(id);
        return {};
    }

signals:
    void activated(const QString& id);
};

} // namespace platform
