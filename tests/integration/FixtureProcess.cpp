/*
 * Talks to the fixture over its standard streams, one line at a time: a "ready" line with the
 * window ids first, then one answer for each command. Closing its input asks it to quit, and a
 * kill follows if it does not.
 */
#include "integration/FixtureProcess.h"

#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {
constexpr auto kReadyTimeout = 10s;
constexpr auto kAnswerTimeout = 5s;
} // namespace

QString FixtureProcess::program()
{
    return MERVANE_BINARY_DIR "/tests/fixtures/fixture_window";
}

FixtureProcess::FixtureProcess(const QStringList& args)
{
    process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process_.start(program(), args);
    const QByteArray line = readLine(kReadyTimeout);
    if (!line.startsWith("ready ")) {
        ADD_FAILURE() << "fixture_window " << args.join(' ').toStdString()
                      << " did not get ready: " << line.constData();
        return;
    }
    // "ready 12 34" gives the windows 12 and 34. readLine() trims, so a "ready" without ids has
    // already failed the test above.
    for (const QByteArray& id : line.mid(6).trimmed().split(' '))
        windows_.append(id.toUInt());
}

FixtureProcess::~FixtureProcess()
{
    if (process_.state() == QProcess::NotRunning)
        return;
    process_.closeWriteChannel(); // the fixture quits when its input ends
    if (!process_.waitForFinished(3000)) {
        process_.kill();
        process_.waitForFinished(3000);
    }
}

bool FixtureProcess::command(const QString& line)
{
    process_.write(line.toUtf8() + '\n');
    return readLine(kAnswerTimeout) == "ok";
}

QByteArray FixtureProcess::readLine(std::chrono::milliseconds timeout)
{
    // An exit ends the wait early; after that or a timeout, an empty line makes the callers fail.
    testenv::waitUntil([this] { return process_.canReadLine() || process_.state() == QProcess::NotRunning; }, timeout);
    return process_.readLine().trimmed();
}
