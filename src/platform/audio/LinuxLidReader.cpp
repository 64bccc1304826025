/*
 * Asks two sources in turn, each giving nullopt when it cannot tell, so a definite "open" from
 * logind ends the search just as "closed" does. The D-Bus call blocks the caller for up to 500 ms.
 * The mutex guards only the failure timer and is not held during that call, so threads asking
 * together may each wait.
 */
#include "platform/audio/LinuxLidReader.h"

#include <QDBusMessage>
#include <QDBusVariant>
#include <QDir>
#include <QFile>

namespace platform {

namespace {
constexpr int kLogindReplyTimeoutMs = 500;
constexpr qint64 kLogindRetryAfterMs = 60'000;
const char* const kAcpiLidFolder = "/proc/acpi/button/lid";
} // namespace

LinuxLidReader::LinuxLidReader() : LinuxLidReader(QDBusConnection::systemBus(), kAcpiLidFolder) {}

LinuxLidReader::LinuxLidReader(std::optional<QDBusConnection> bus, QString acpiLidFolder)
    : bus_(std::move(bus)), acpiLidFolder_(std::move(acpiLidFolder))
{
}

bool LinuxLidReader::lidClosed()
{
    if (const auto closed = fromLogind())
        return *closed;
    return fromAcpi().value_or(false);
}

std::optional<bool> LinuxLidReader::fromLogind()
{
    // Without a connected bus there is no wait to avoid, so this exit leaves the retry timer
    // alone.
    if (!bus_ || !bus_->isConnected())
        return std::nullopt;
    {
        std::lock_guard lock(mutex_);
        // The timer is invalid until a first failure; after one, a call 59,999 ms later still
        // skips logind and one at 60,000 ms asks again.
        if (logindFailedAt_.isValid() && logindFailedAt_.elapsed() < kLogindRetryAfterMs)
            return std::nullopt;
    }
    QDBusMessage get = QDBusMessage::createMethodCall("org.freedesktop.login1", "/org/freedesktop/login1",
                                                      "org.freedesktop.DBus.Properties", "Get");
    get << QString("org.freedesktop.login1.Manager") << QString("LidClosed");
    const QDBusMessage reply = bus_->call(get, QDBus::Block, kLogindReplyTimeoutMs);
    if (reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty()) {
        // Get wraps the property in a variant; a reply of another shape yields no bool here and
        // counts as a failure.
        const QVariant value = reply.arguments().first().value<QDBusVariant>().variant();
        if (value.typeId() == QMetaType::Bool)
            return value.toBool();
    }
    std::lock_guard lock(mutex_);
    logindFailedAt_.start();
    return std::nullopt;
}

// Each lid has a folder with a "state" file reading "state:      open" or
// "state:      closed". The first one that reads either decides.
std::optional<bool> LinuxLidReader::fromAcpi() const
{
    // A missing folder lists as empty and so gives nullopt; sorting by name keeps the order of
    // lids the same between calls.
    const QStringList lids = QDir(acpiLidFolder_).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString& lid : lids) {
        QFile file(acpiLidFolder_ + "/" + lid + "/state");
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const QByteArray text = file.readAll();
        if (text.contains("closed"))
            return true;
        if (text.contains("open"))
            return false;
    }
    return std::nullopt;
}

} // namespace platform
