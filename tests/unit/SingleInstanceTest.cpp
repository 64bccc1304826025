/*
 * Tests how one process claims to be the running instance, how a later launch passes a reopen to
 * it, and how POSIX signals reach the event loop. Each instance is built on a socket path in a
 * fresh temporary folder, so the tests cannot meet each other's claims. A forward that needs an
 * answer runs on a std::async thread while the test thread turns the event loop through waitUntil.
 */
#include "platform/desktop/SingleInstance.h"
#include "platform/desktop/QuitSignals.h"
#include "support/TestEnvironment.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QLockFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <future>

using namespace std::chrono_literals;

namespace {

TEST(SingleInstance, TheFirstClaimsLaterOnesForwardAReopen)
{
    QTemporaryDir dir;
    const QString path = dir.path() + "/instance.socket";
    platform::SingleInstance first(path);
    ASSERT_TRUE(first.claim());
    int reopens = 0;
    QObject::connect(&first, &platform::SingleInstance::reopenRequested, [&](const QString&) { ++reopens; });

    // A later launch is another process; here another thread stands in for it,
    // while this one runs the first instance's event loop.
    for (int launch = 1; launch <= 2; ++launch) {
        auto later = std::async(std::launch::async, [&] {
            // The second instance is made, used and destroyed inside the task, because a QObject
            // belongs to the thread that creates it.
            platform::SingleInstance second(path);
            if (second.claim())
                return false;
            return second.forwardReopen(5s);
        });
        // The future is only polled here. Calling get() first would block this thread's event
        // loop, and the forward would get no answer. The 10 s allowed exceed the forward's own 5
        // s, so a forward that times out shows up as false below.
        ASSERT_TRUE(testenv::waitUntil([&] { return later.wait_for(0ms) == std::future_status::ready; }, 10s));
        EXPECT_TRUE(later.get());
        // One signal for each launch: the count is 1 after the first round and 2 after the second.
        EXPECT_EQ(reopens, launch);
    }
}

TEST(SingleInstance, ALaterLaunchHandsOnItsActivationTokenOrNone)
{
    QTemporaryDir dir;
    const QString path = dir.path() + "/instance.socket";
    platform::SingleInstance first(path);
    ASSERT_TRUE(first.claim());
    QStringList received;
    QObject::connect(&first, &platform::SingleInstance::reopenRequested,
                     [&](const QString& token) { received.append(token); });

    // What the launcher gave the later launch, and what the first one hears.
    const struct {
        QString given;
        QString heard;
    } cases[] = {
        {"gnome-shell/Mervane/4321-0-mervane_TIME512", "gnome-shell/Mervane/4321-0-mervane_TIME512"},
        {"", ""},
        {"two words", ""},                         // not one token: none
        {"token\nreopen evil", ""},                // no second request smuggled in
        {QString(600, 'a'), ""},                    // longer than any desktop's
        {QString::fromUtf8("t\u00e9l\u00e9"), ""}, // not plain ASCII
    };
    for (const auto& c : cases) {
        received.clear();
        // This launch forwards without trying to claim first, so the result depends on the forward
        // alone.
        auto later = std::async(std::launch::async, [&] { return platform::SingleInstance(path).forwardReopen(5s, c.given); });
        ASSERT_TRUE(testenv::waitUntil([&] { return later.wait_for(0ms) == std::future_status::ready; }, 10s));
        EXPECT_TRUE(later.get()) << c.given.toStdString();
        // A refused token does not cancel the request: 600 letters still cause one reopen, which
        // carries an empty token.
        ASSERT_EQ(received.size(), 1) << c.given.toStdString();
        EXPECT_EQ(received.first(), c.heard) << c.given.toStdString();
    }
}

TEST(SingleInstance, WhatAKilledInstanceLeftBehindIsTakenOver)
{
    QTemporaryDir dir;
    const QString path = dir.path() + "/instance.socket";
    // A lock naming a process that has ended, and its socket file.
    QByteArray lock;
    {
        // QLockFile writes the sample itself, so the copy has the format this Qt expects and only
        // the process id must be replaced. It is read while the lock is held, since unlocking at
        // the end of the block removes the file.
        QLockFile probe(dir.path() + "/probe.lock");
        ASSERT_TRUE(probe.tryLock(0));
        lock = testenv::readFile(dir.path() + "/probe.lock").toUtf8();
    }
    QProcess ended;
    ended.start("true", {});
    ASSERT_TRUE(ended.waitForFinished());
    // QProcess gives 0 as the id when no process is running, and the fixed number is used in that
    // case.
    const qint64 deadPid = ended.processId() ? ended.processId() : 999999;
    lock.replace(QByteArray::number(QCoreApplication::applicationPid()), QByteArray::number(deadPid));
    // The claim keeps its lock beside the socket, at the same path with ".lock" added; the forged
    // file only matters under that name.
    QFile file(path + ".lock");
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(lock);
    file.close();
    // A local socket cannot be bound to a path that already exists, so this file stands in the way
    // of the new claim.
    QFile leftover(path);
    ASSERT_TRUE(leftover.open(QIODevice::WriteOnly));
    leftover.close();

    platform::SingleInstance next(path);
    EXPECT_TRUE(next.claim());
}

TEST(SingleInstance, AnInstanceRunningForHoursKeepsItsClaim)
{
    QTemporaryDir dir;
    const QString path = dir.path() + "/instance.socket";
    platform::SingleInstance running(path);
    ASSERT_TRUE(running.claim());
    QFile lock(path + ".lock");
    ASSERT_TRUE(lock.open(QIODevice::ReadWrite));
    // By default QLockFile takes a lock older than 30 seconds for stale. Setting the file's time
    // back three hours shows that age alone does not cost a living instance its claim.
    ASSERT_TRUE(lock.setFileTime(QDateTime::currentDateTime().addSecs(-3 * 3600), QFileDevice::FileModificationTime));
    lock.close();
    auto later = std::async(std::launch::async, [&] { return platform::SingleInstance(path).claim(); });
    // This get() blocks the event loop, so the refusal has to come without any reply from the
    // running instance.
    EXPECT_FALSE(later.get());
}

TEST(SingleInstance, NobodyAnsweringIsAFailedForward)
{
    QTemporaryDir dir;
    platform::SingleInstance lonely(dir.path() + "/instance.socket");
    // No instance has claimed this path, so the forward must report false instead of waiting
    // without end.
    EXPECT_FALSE(lonely.forwardReopen(300ms));
}

TEST(QuitSignals, ArriveOnTheEventLoopByName)
{
    // This must exist before the signals are raised: the default action of SIGHUP and SIGTERM
    // would end the test process.
    platform::QuitSignals quitSignals;
    QList<int> got;
    QObject::connect(&quitSignals, &platform::QuitSignals::received, [&](int s) { got << s; });
    ::raise(SIGHUP);
    ::raise(SIGTERM);
    ASSERT_TRUE(testenv::waitUntil([&] { return got.size() == 2; }, 2s));
    EXPECT_EQ(got, (QList<int>{SIGHUP, SIGTERM}));
    EXPECT_EQ(platform::QuitSignals::name(SIGTERM), "SIGTERM");
    EXPECT_EQ(platform::QuitSignals::name(SIGINT), "SIGINT");
    EXPECT_EQ(platform::QuitSignals::name(SIGHUP), "SIGHUP");
}

} // namespace
