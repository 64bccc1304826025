#include "platform/desktop/PortalRegistry.h"

#include "platform/core/Log.h"
#include "platform/desktop/PortalRequest.h"

#include <QDBusMessage>
#include <QHash>

#include <mutex>

namespace platform {

const QString PortalRegistry::interface = QStringLiteral("org.freedesktop.host.portal.Registry");

namespace {

// The name of our own connection to the session bus, for the portal alone.
const QString kConnectionName = QStringLiteral("Mervane.portal");
// Register is answered at once by a running portal; one the bus must start
// first takes a while on a busy machine.
constexpr int kRegisterTimeoutMs = 30'000;
constexpr int kOwnerTimeoutMs = 5'000;

// The unique name of the portal's owner on `bus`; "" when it runs nowhere.
QString portalOwner(const QDBusConnection& bus)
{
    QDBusMessage ask = QDBusMessage::createMethodCall("org.freedesktop.DBus", "/org/freedesktop/DBus",
                                                      "org.freedesktop.DBus", "GetNameOwner");
    ask << PortalRequest::service;
    const QDBusMessage reply = bus.call(ask, QDBus::Block, kOwnerTimeoutMs);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return {};
    return reply.arguments().first().toString();
}

// The portal, by its unique name, each connection registered with, by the
// connection's own unique name.
std::mutex registeredMutex;
QHash<QString, QString> registeredWith;

} // namespace

QDBusConnection PortalRegistry::bus()
{
    static const QDBusConnection connection =
        QDBusConnection::connectToBus(QDBusConnection::SessionBus, kConnectionName);
    return connection;
}

void PortalRegistry::ensure(const QDBusConnection& bus, const QString& appId)
{
    if (!bus.isConnected())
        return;
    // One caller at a time: a second one waits for the first's answer
    // instead of calling the portal before it.
    const std::lock_guard lock(registeredMutex);
    const QString owner = portalOwner(bus);
    // Asked already of this portal, or, with none running still, of none.
    const auto found = registeredWith.constFind(bus.baseService());
    if (found != registeredWith.constEnd() && *found == owner)
        return;

    QDBusMessage call = QDBusMessage::createMethodCall(PortalRequest::service, PortalRequest::object, interface,
                                                       "Register");
    call << appId << QVariantMap();
    const QDBusMessage reply = bus.call(call, QDBus::Block, kRegisterTimeoutMs);
    // The portal answered (or the bus for it): it runs now, if it runs at all.
    registeredWith.insert(bus.baseService(), owner.isEmpty() ? portalOwner(bus) : owner);
    static const QStringList missing{"org.freedesktop.DBus.Error.UnknownMethod",
                                     "org.freedesktop.DBus.Error.UnknownInterface",
                                     "org.freedesktop.DBus.Error.UnknownObject"};
    if (reply.type() == QDBusMessage::ReplyMessage)
        Log::write("portal: registered as " + appId);
    else if (missing.contains(reply.errorName()))
        Log::write("portal: it has no registry of programs (" + interface + "); it knows Mervane by its process alone");
    else
        Log::write("portal: did not take the app id " + appId + ": " + reply.errorMessage());
}

} // namespace platform
