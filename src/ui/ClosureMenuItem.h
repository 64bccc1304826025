#pragma once

#include <QAction>
#include <QKeySequence>
#include <QString>

#include <functional>

// A menu item that runs a stored action when chosen. The action is owned by
// the item; actions that refer to longer-lived objects hold them weakly.
class ClosureMenuItem : public QAction {
    Q_OBJECT

public:
    ClosureMenuItem(const QString& title, const QKeySequence& keyEquivalent, std::function<void()> run,
                    QObject* parent);

private slots:
    void fire();

private:
    std::function<void()> run_;
};
