#include "platform/desktop/Desktop.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDesktopServices>
#include <QFileInfo>
#include <QUrl>

namespace platform {

namespace {
constexpr int kFileManagerReplyTimeoutMs = 2000;
}

bool LinuxDesktop::open(const QString& path)
{
    // No shell: Qt hands the URL to the desktop's launcher as one argument.
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

void LinuxDesktop::reveal(const QString& path)
{
    QDBusMessage call = QDBusMessage::createMethodCall("org.freedesktop.FileManager1",
                                                       "/org/freedesktop/FileManager1",
                                                       "org.freedesktop.FileManager1", "ShowItems");
    call << QStringList{QUrl::fromLocalFile(path).toString()} << QString();
    const QDBusMessage reply = QDBusConnection::sessionBus().call(call, QDBus::Block, kFileManagerReplyTimeoutMs);
    if (reply.type() == QDBusMessage::ReplyMessage)
        return;
    open(QFileInfo(path).absolutePath());
}

void LinuxDesktop::openPrivacy(const QString& anchor) { Q_UNUSED(anchor); }

} // namespace platform
