#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

#include <chrono>

// The notification service of the test session, run as a program of its own
// (the notification_server fixture) on the session's bus for the life of the
// object. Main thread of a test.
class NotificationServer {
public:
    explicit NotificationServer(const QStringList& arguments = {});
    ~NotificationServer();
    NotificationServer(const NotificationServer&) = delete;
    NotificationServer& operator=(const NotificationServer&) = delete;

    bool ready() const { return ready_; }
    // The next notification: "ID<TAB>SUMMARY<TAB>BODY<TAB>ACTIONS"; "" when none came.
    QString nextNotification(std::chrono::milliseconds timeout);
    // Its fields; none when none came.
    QStringList nextNotificationFields(std::chrono::milliseconds timeout);
    // Sends the server a command ("invoke ID KEY", "close ID"); true once it did it.
    bool command(const QString& line);

private:
    QString readLine(std::chrono::milliseconds timeout);

    QProcess process_;
    bool ready_ = false;
};
