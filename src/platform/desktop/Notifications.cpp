#include "platform/desktop/Notifications.h"

#include "platform/core/Log.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QVariantMap>

namespace platform {

namespace {

const QString kService = "org.freedesktop.Notifications";
const QString kPath = "/org/freedesktop/Notifications";
const QString kInterface = "org.freedesktop.Notifications";
const QString kActionsCapability = "actions";
// The server's own choice of how long a notification stays.
constexpr int kServerDefaultTimeout = -1;
// A server that does not answer within this is taken as none.
constexpr int kReplyTimeoutMs = 5000;

QDBusMessage call(const QString& method) { return QDBusMessage::createMethodCall(kService, kPath, kInterface, method); }

// Runs `done` on the main thread with the reply, once it has come.
template <typename Reply, typename Done>
void whenAnswered(QObject* context, const QDBusMessage& message, Done done)
{
    auto* watcher = new QDBusPendingCallWatcher(QDBusConnection::sessionBus().asyncCall(message, kReplyTimeoutMs),
                                                context);
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, context, [watcher, done](QDBusPendingCallWatcher*) {
        watcher->deleteLater();
        done(Reply(*watcher));
    });
}

} // namespace

DBusNotifications::DBusNotifications()
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    bus.connect(kService, kPath, kInterface, "ActionInvoked", this, SLOT(onActionInvoked(uint, QString)));
    bus.connect(kService, kPath, kInterface, "NotificationClosed", this, SLOT(onClosed(uint, uint)));
}

void DBusNotifications::notify(const Notification& notification, Sent sent)
{
    // The service is asked what it does each time: a desktop may replace its
    // notification server while the program runs.
    whenAnswered<QDBusPendingReply<QStringList>>(
        this, call("GetCapabilities"), [this, notification, sent](const QDBusPendingReply<QStringList>& reply) {
            if (reply.isError()) {
                reportMissingService(reply.error().message());
                return;
            }
            send(notification, reply.value().contains(kActionsCapability), sent);
        });
}

void DBusNotifications::send(const Notification& notification, bool withActions, Sent sent)
{
    QStringList actions;
    if (withActions)
        for (const auto& [key, label] : notification.actions)
            actions << key << label;
    QDBusMessage message = call("Notify");
    const QVariantMap hints{{"desktop-entry", QString(MERVANE_APP_ID)}};
    message << QString("Mervane") << uint(0) << QString(MERVANE_APP_ID) << notification.summary << notification.body
            << actions << hints << kServerDefaultTimeout;
    whenAnswered<QDBusPendingReply<uint>>(this, message, [this, sent](const QDBusPendingReply<uint>& reply) {
        if (reply.isError()) {
            reportMissingService(reply.error().message());
            return;
        }
        missingReported_ = false;
        if (sent)
            sent(reply.value());
    });
}

void DBusNotifications::reportMissingService(const QString& error)
{
    // Nothing for the user to do about it: the log says so once.
    if (missingReported_)
        return;
    missingReported_ = true;
    Log::write("notifications: none shown (" + error + ")");
}

void DBusNotifications::onActionInvoked(uint id, const QString& key) { emit actionInvoked(id, key); }

void DBusNotifications::onClosed(uint id, uint reason)
{
    Q_UNUSED(reason);
    emit closed(id);
}

} // namespace platform
