#pragma once

#include <QList>
#include <QObject>
#include <QPair>
#include <QString>

#include <functional>

namespace platform {

// One notification: its first line, the lines under it, and the buttons it
// offers as (key, label).
struct Notification {
    QString summary;
    QString body;
    QList<QPair<QString, QString>> actions;
    friend bool operator==(const Notification&, const Notification&) = default;
};

// The desktop's notifications. A desktop without a notification service shows
// nothing and says nothing; one that offers no buttons shows the notification
// without them. Main thread only.
class Notifications : public QObject {
    Q_OBJECT

public:
    // `sent` hears the id the desktop gave the notification, once it took it.
    using Sent = std::function<void(uint id)>;
    virtual void notify(const Notification& notification, Sent sent) = 0;

signals:
    // The user chose the action `key` on the notification `id`.
    void actionInvoked(uint id, const QString& key);
    // The notification `id` is gone from the screen.
    void closed(uint id);
};

// org.freedesktop.Notifications on the session bus.
class DBusNotifications : public Notifications {
    Q_OBJECT

public:
    DBusNotifications();
    void notify(const Notification& notification, Sent sent) override;

private slots:
    void onActionInvoked(uint id, const QString& key);
    void onClosed(uint id, uint reason);

private:
    void send(const Notification& notification, bool withActions, Sent sent);
    void reportMissingService(const QString& error);

    bool missingReported_ = false;
};

} // namespace platform
