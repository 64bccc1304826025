#include "platform/desktop/SingleInstance.h"

#include "platform/core/Log.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QThread>

#include <algorithm>
#include <optional>

namespace platform {

namespace {

constexpr int kConnectRetryMs = 50;
// The running program answers this long before the sender's deadline, so that
// the answer is read before the sender stops waiting.
constexpr std::chrono::milliseconds kAnswerMarginMs{500};
// Longer tokens are not the desktop's (GNOME's and KWin's are about 40 characters).
constexpr qsizetype kMaxTokenLength = 512;

// "reopen", then the sender's deadline as "@MILLISECONDS" of InstanceClock
// (none from an older launch), then the activation token if there is one.
const QByteArray kReopen = "reopen";
constexpr char kDeadlineMark = '@';
const QByteArray kAnswer = "ok\n";
// A command that comes before the program has finished launching.
const QString kTooEarly = "Mervane is still launching; try again in a moment";

struct ReopenRequest {
    QString token; // "" for none
    InstanceClock::time_point deadline;
};

// A token goes through as one word of printable ASCII, or not at all.
bool isPlainToken(const QByteArray& token)
{
    if (token.isEmpty() || token.size() > kMaxTokenLength)
        return false;
    return std::all_of(token.begin(), token.end(), [](char c) { return c > ' ' && c < 0x7f; });
}

// The reopen a line asks for; none when the line is no reopen.
std::optional<ReopenRequest> reopenRequest(QByteArray line, InstanceClock::time_point received)
{
    line = line.trimmed();
    if (line != kReopen && !line.startsWith(kReopen + ' '))
        return std::nullopt;
    QByteArray rest = line.mid(kReopen.size() + 1);
    ReopenRequest request{{}, received + kBareRequestWait};
    if (rest.startsWith(kDeadlineMark)) {
        const qsizetype end = rest.indexOf(' ');
        bool ok = false;
        const qint64 deadline = rest.mid(1, end < 0 ? -1 : end - 1).toLongLong(&ok);
        if (ok && deadline >= 0)
            request.deadline = InstanceClock::time_point(std::chrono::milliseconds(deadline));
        rest = end < 0 ? QByteArray() : rest.mid(end + 1);
    }
    if (isPlainToken(rest))
        request.token = QString::fromLatin1(rest);
    return request;
}

QByteArray deadlineWord(InstanceClock::time_point deadline)
{
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(deadline.time_since_epoch()).count();
    return kDeadlineMark + QByteArray::number(qint64(ms));
}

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

bool SingleInstance::anotherRuns()
{
    if (!lock_.tryLock(0))
        return true;
    lock_.unlock();
    return false;
}

void SingleInstance::serve()
{
    while (QLocalSocket* socket = server_->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
            while (socket->canReadLine())
                answer(*socket, socket->readLine());
        });
    }
}

void SingleInstance::answer(QLocalSocket& socket, const QByteArray& line)
{
    const InstanceClock::time_point now = InstanceClock::now();
    if (const std::optional<ReopenRequest> reopen = reopenRequest(line, now)) {
        // While a take records a reopen stops it: one its sender gave up on
        // must not.
        if (reopen->deadline <= now) {
            Log::write("reopen came after its sender had stopped waiting: not carried out");
            socket.disconnectFromServer();
            return;
        }
        socket.write(kAnswer);
        socket.flush();
        emit reopenRequested(reopen->token);
        return;
    }
    const std::optional<InstanceRequest> request = requestFromLine(line, now);
    if (!request)
        return; // not ours: no answer, as to a reopen it cannot read
    if (request->deadline <= now) {
        // Its sender has stopped waiting (this thread was held up) and has
        // told its user the command failed: doing it now would be a lie.
        Log::write("command --" + QString::fromUtf8(commandWord(request->command)) +
                   " came after its sender had stopped waiting: not carried out");
        socket.disconnectFromServer();
        return;
    }
    const InstanceReply reply(&socket, std::max(now, request->deadline - kAnswerMarginMs));
    if (!handler_) {
        reply.send({false, kTooEarly});
        return;
    }
    handler_(request->command, reply);
}

QString SingleInstance::launchActivationToken()
{
    const QString wayland = qEnvironmentVariable("XDG_ACTIVATION_TOKEN");
    return wayland.isEmpty() ? qEnvironmentVariable("DESKTOP_STARTUP_ID") : wayland;
}

bool SingleInstance::forwardReopen(std::chrono::milliseconds timeout, const QString& activationToken)
{
    const QByteArray token = activationToken.toLatin1();
    QByteArray line = kReopen + ' ' + deadlineWord(InstanceClock::now() + timeout);
    if (isPlainToken(token))
        line += ' ' + token;
    return exchange(line + '\n', timeout) == kAnswer;
}

std::optional<InstanceAnswer> SingleInstance::send(InstanceCommand command, std::chrono::milliseconds timeout)
{
    const InstanceRequest request{command, InstanceClock::now() + timeout};
    const std::optional<QByteArray> line = exchange(requestLine(request), timeout);
    return line ? answerFromLine(*line) : std::nullopt;
}

std::optional<QByteArray> SingleInstance::exchange(const QByteArray& line, std::chrono::milliseconds timeout)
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
            return std::nullopt;
        QThread::msleep(kConnectRetryMs);
    }
    socket.write(line);
    if (!socket.waitForBytesWritten(int(std::max<qint64>(deadline.remainingTime(), 0))))
        return std::nullopt;
    while (!socket.canReadLine())
        if (deadline.hasExpired() || !socket.waitForReadyRead(int(std::max<qint64>(deadline.remainingTime(), 1))))
            return std::nullopt;
    return socket.readLine();
}

} // namespace platform
