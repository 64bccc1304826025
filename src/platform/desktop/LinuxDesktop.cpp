/*
 * Hands files and folders to the desktop through Qt's URL launcher, and asks the file manager on
 * the session bus to select a file, with open() on the folder as the fallback. Application names
 * come from the XDG lookup and are kept per MIME type in names_.
 */
#include "platform/desktop/Desktop.h"

#include "platform/desktop/DefaultApplications.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDesktopServices>
#include <QFileInfo>
#include <QLocale>
#include <QUrl>

namespace platform {

namespace {
constexpr int kFileManagerReplyTimeoutMs = 2000;
constexpr qint64 kDefaultApplicationNameLifetimeMs = 5000;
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
    // Blocks the calling thread for up to two seconds. A missing service, an error and a timeout
    // come back as some type other than ReplyMessage, and so lead to the folder.
    const QDBusMessage reply = QDBusConnection::sessionBus().call(call, QDBus::Block, kFileManagerReplyTimeoutMs);
    if (reply.type() == QDBusMessage::ReplyMessage)
        return;
    open(QFileInfo(path).absolutePath());
}

void LinuxDesktop::openPrivacy(const QString& anchor) { Q_UNUSED(anchor); }

QString LinuxDesktop::defaultApplicationName(const QString& mimeType)
{
    KnownName& known = names_[mimeType];
    // A new map entry has an invalid timer, so the first question is looked up at once.
    if (!known.age.isValid() || known.age.elapsed() > kDefaultApplicationNameLifetimeMs) {
        // No default is stored as an empty name, so that answer is also reused until it expires.
        known.name = DefaultApplications::nameFor(mimeType, XdgFolders::fromEnvironment(), QLocale::system().name())
                         .value_or(QString());
        known.age.start();
    }
    return known.name;
}

} // namespace platform
