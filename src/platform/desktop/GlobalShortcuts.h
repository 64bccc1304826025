#pragma once

#include <QKeySequence>
#include <QObject>
#include <QString>

#include <qcoro/qcorotask.h>

namespace platform {

// Keys that reach the program whichever window has the keyboard. Main thread only.
class GlobalShortcuts : public QObject {
    Q_OBJECT

public:
    enum class Outcome {
        bound,           // pressing the keys emits activated(id)
        takenByAnother,  // another program holds these keys
        invalid,         // no key of this keyboard makes this combination
        desktopHasNone,  // the desktop offers programs no global shortcuts
        notBoundHere,    // the desktop offers them, in a way this program does not use yet
    };

    // Binds `keys` (one combination, such as Ctrl+Alt+R) under `id`; a
    // desktop may take a moment to say whether it can.
    virtual QCoro::Task<Outcome> bind(QString id, QKeySequence keys) = 0;

signals:
    void activated(const QString& id);
};

} // namespace platform
