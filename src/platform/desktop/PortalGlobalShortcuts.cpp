#include "platform/desktop/PortalGlobalShortcuts.h"

#include "platform/core/Background.h"
#include "platform/core/Log.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>

namespace platform {

namespace {

const QString kService = "org.freedesktop.portal.Desktop";
const QString kObject = "/org/freedesktop/portal/desktop";
const QString kInterface = "org.freedesktop.portal.GlobalShortcuts";
// The portal is started by the bus on the first call: give it time to come up.
constexpr int kProbeTimeoutMs = 10000;

// The version of the desktop's GlobalShortcuts portal; 0 when it has none
// (blocking: run off the main thread).
uint portalVersion()
{
    QDBusMessage get = QDBusMessage::createMethodCall(kService, kObject, "org.freedesktop.DBus.Properties", "Get");
    get << kInterface << QString("version");
    const QDBusMessage reply = QDBusConnection::sessionBus().call(get, QDBus::Block, kProbeTimeoutMs);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return 0;
    return reply.arguments().first().value<QDBusVariant>().variant().toUInt();
}

} // namespace

QCoro::Task<GlobalShortcuts::Outcome> PortalGlobalShortcuts::bind(QString id, QKeySequence keys)
{
    Q_UNUSED(keys);
    if (!offered_) {
        auto asking = [] { return portalVersion(); };
        auto probe = platform::inBackground(asking);
        const uint version = co_await probe;
        offered_ = version > 0;
        Log::write(version > 0 ? QString("global shortcuts: the desktop's portal offers them (version %1)").arg(version)
                               : QString("global shortcuts: the desktop has no portal for them"));
    }
    Q_UNUSED(id);
    co_return *offered_ ? Outcome::notBoundHere : Outcome::desktopHasNone;
}

} // namespace platform
