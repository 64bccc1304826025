/*
 * Runs the notification fixture as a child process and talks to it in lines: commands go to its
 * standard input, and its notifications and answers share its standard output, so they must be
 * read in the order they come.
 */
#include "integration/NotificationServer.h"

#include "support/TestEnvironment.h"

using namespace std::chrono_literals;

namespace {
constexpr auto kAnswerTimeout = 10s;
constexpr int kEndTimeoutMs = 3000;
} // namespace

NotificationServer::NotificationServer(const QStringList& arguments)
{
    process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process_.start(MERVANE_BINARY_DIR "/tests/fixtures/notification_server", arguments);
    ready_ = readLine(kAnswerTimeout) == "ready";
}

NotificationServer::~NotificationServer()
{
    process_.closeWriteChannel(); // it ends at the end of its input
    if (!process_.waitForFinished(kEndTimeoutMs))
        process_.kill();
    process_.waitForFinished(kEndTimeoutMs);
}

QString NotificationServer::nextNotification(std::chrono::milliseconds timeout)
{
    const QString line = readLine(timeout);
    return line.startsWith("notify ") ? line.mid(7) : QString();
}

QStringList NotificationServer::nextNotificationFields(std::chrono::milliseconds timeout)
{
    const QString notification = nextNotification(timeout);
    // Splitting an empty string would give a list of one empty field, so no notification is turned
    // into an empty list here.
    return notification.isEmpty() ? QStringList() : notification.split('\t');
}

bool NotificationServer::command(const QString& line)
{
    process_.write((line + "\n").toUtf8());
    const QString answer = readLine(kAnswerTimeout);
    return answer == "invoked" || answer == "closed";
}

QString NotificationServer::readLine(std::chrono::milliseconds timeout)
{
    // A process that has ended also stops the wait, so a fixture that cannot start does not use up
    // the timeout; a full line it left behind is still read.
    testenv::waitUntil([&] { return process_.canReadLine() || process_.state() == QProcess::NotRunning; }, timeout);
    return process_.canReadLine() ? QString::fromUtf8(process_.readLine()).chopped(1) : QString();
}
