#include "platform/desktop/SingleInstance.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QThread>

namespace platform {

namespace {

constexpr int kConnectRetryMs = 50;

const QByteArray kReopen = "reopen\n";
const QByteArray kAnswer = "ok\n";

// The display this process shows its windows on, as a file-name-safe word, so
// that two desktops of one user (or two headless test sessions) each get their
// own instance.
QString displayWord()
{
    QString display = qEnvironmentVariable("DISPLAY");
    if (display.isEmpty())
        display = qEnvironmentVariable("WAYLAND_DISPLAY", "default");
    for (QChar& c : display)
        if (!c.isLetterOrNumber())
            c = '_';
    return display;
}

} // namespace

SingleInstance::SingleInstance(QString path, QObject* parent)
    : QObject(parent), path_(std::move(path)), lock_(path_ + ".lock")
{
    // The lock is held for the whole life of the program, so its age says
    // nothing: never treat it as stale for being old. A lock whose process has
    // ended is still taken over at once.
    lock_.setStaleLockTime(0);
}

SingleInstance::~SingleInstance()
{
    if (server_)
        server_->close();
}

QString SingleInstance::defaultPath()
{
    // The runtime folder is private to the user (0700): XDG_RUNTIME_DIR, or a
    // folder Qt makes under /tmp for this user.
    QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty())
        folder = QDir::tempPath();
    return folder + "/" + MERVANE_APP_ID + "-" + displayWord() + ".socket";
}

bool SingleInstance::claim()
{
    if (!lock_.tryLock(0))
        return false;
    // Whoever held the lock before us is gone; its socket file may remain.
    QLocalServer::removeServer(path_);
    server_ = std::make_unique<QLocalServer>();
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    connect(server_.get(), &QLocalServer::newConnection, this, &SingleInstance::serve);
    // Without a socket later launches cannot reach us, but this one runs all the same.
    server_->listen(path_);
    return true;
}

void SingleInstance::serve()
{
    while (QLocalSocket* socket = server_->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
            while (socket->canReadLine()) {
                if (socket->readLine() != kReopen)
                    continue;
                socket->write(kAnswer);
                socket->flush();
                emit reopenRequested();
            }
        });
    }
}

bool SingleInstance::forwardReopen(std::chrono::milliseconds timeout)
{
    // The first instance may hold the lock a moment before it listens: retry
    // the connection until the deadline.
    QDeadlineTimer deadline(timeout);
    QLocalSocket socket;
    while (true) {
        socket.connectToServer(path_);
        if (socket.waitForConnected(int(std::max<qint64>(deadline.remainingTime(), 0))))
            break;
        if (deadline.hasExpired())
            return false;
        QThread::msleep(kConnectRetryMs);
    }
    socket.write(kReopen);
    if (!socket.waitForBytesWritten(int(std::max<qint64>(deadline.remainingTime(), 0))))
        return false;
    while (!socket.canReadLine())
        if (deadline.hasExpired() || !socket.waitForReadyRead(int(std::max<qint64>(deadline.remainingTime(), 1))))
            return false;
    return socket.readLine() == kAnswer;
}

} // namespace platform
