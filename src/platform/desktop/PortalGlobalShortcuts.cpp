#include "platform/desktop/PortalGlobalShortcuts.h"

#include "platform/core/Background.h"
#include "platform/core/Log.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace platform {

namespace {

const QString kService = "org.freedesktop.portal.Desktop";
const QString kObject = "/org/freedesktop/portal/desktop";
const QString kInterface = "org.freedesktop.portal.GlobalShortcuts";
const QString kBackendInterface = "org.freedesktop.impl.portal.GlobalShortcuts";
const QString kPortalFolder = "xdg-desktop-portal/portals";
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

// The values of `key` in a portal description, split at ';'.
QStringList listOf(const QByteArray& portalFile, const QByteArray& key)
{
    for (const QByteArray& line : portalFile.split('\n'))
        if (line.trimmed().startsWith(key + '='))
            return QString::fromUtf8(line.trimmed().mid(key.size() + 1)).split(';', Qt::SkipEmptyParts);
    return {};
}

// The descriptions of the installed portal backends (blocking).
QList<QByteArray> installedPortalFiles()
{
    QList<QByteArray> files;
    for (const QString& folder :
         QStandardPaths::locateAll(QStandardPaths::GenericDataLocation, kPortalFolder, QStandardPaths::LocateDirectory))
        for (const QFileInfo& entry : QDir(folder).entryInfoList({"*.portal"}, QDir::Files)) {
            QFile file(entry.absoluteFilePath());
            if (file.open(QIODevice::ReadOnly))
                files << file.readAll();
        }
    return files;
}

struct Offer {
    uint version = 0;
    bool byTheDesktop = false;
};

} // namespace

bool PortalGlobalShortcuts::desktopBackendOffers(const QList<QByteArray>& portalFiles, const QStringList& desktops)
{
    for (const QByteArray& file : portalFiles) {
        if (!listOf(file, "Interfaces").contains(kBackendInterface))
            continue;
        for (const QString& useIn : listOf(file, "UseIn"))
            if (desktops.contains(useIn.trimmed(), Qt::CaseInsensitive))
                return true;
    }
    return false;
}

QCoro::Task<GlobalShortcuts::Outcome> PortalGlobalShortcuts::bind(QString id, QKeySequence keys)
{
    Q_UNUSED(keys);
    if (!offered_) {
        auto asking = [] {
            const QStringList desktops = qEnvironmentVariable("XDG_CURRENT_DESKTOP").split(':', Qt::SkipEmptyParts);
            return Offer{portalVersion(), desktopBackendOffers(installedPortalFiles(), desktops)};
        };
        auto probe = platform::inBackground(asking);
        const Offer offer = co_await probe;
        offered_ = offer.version > 0 && offer.byTheDesktop;
        if (*offered_)
            Log::write(QString("global shortcuts: the desktop's portal offers them (version %1)").arg(offer.version));
        else if (offer.version > 0)
            Log::write("global shortcuts: the portal has them only from another desktop's backend");
        else
            Log::write("global shortcuts: the desktop has no portal for them");
    }
    Q_UNUSED(id);
    co_return *offered_ ? Outcome::notBoundHere : Outcome::desktopHasNone;
}

} // namespace platform
