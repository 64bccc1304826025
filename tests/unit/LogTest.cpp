/*
 * Exercises Log through the file it writes: the tests log some text, flush, and read the file back
 * to check its format, its order and what happens when the file or folder is missing. The log path
 * is shared by all tests here, so SetUp clears it first.
 */
#include "platform/core/Log.h"
#include "platform/desktop/Paths.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace {

class LogTest : public testing::Test {
protected:
    void SetUp() override
    {
        // One test removes this folder and Log does not create it, so it has to be restored for
        // the tests that follow.
        QDir().mkpath(platform::Paths::logsFolder());
        QFile::remove(Log::url());
    }
    // Flushes before reading so that pending lines are in the file. One closing line feed is cut,
    // or split would add an empty last entry; an empty or missing file gives an empty list.
    static QStringList lines()
    {
        Log::flush();
        QString text = testenv::readFile(Log::url());
        if (text.endsWith('\n'))
            text.chop(1);
        return text.isEmpty() ? QStringList{} : text.split('\n');
    }
};

TEST_F(LogTest, FirstLineCreatesTheFileInTheLogsFolder)
{
    EXPECT_EQ(Log::url(), testenv::home() + "/.local/state/Mervane/Mervane.log");
    Log::write("hello");
    const QStringList got = lines();
    ASSERT_EQ(got.size(), 1);
    EXPECT_TRUE(QRegularExpression(R"(^\d{4}-\d\d-\d\d \d\d:\d\d:\d\d  hello$)").match(got[0]).hasMatch()) << got[0].toStdString();
}

TEST_F(LogTest, LinesFromOneThreadKeepTheirOrder)
{
    for (int i = 0; i < 50; ++i)
        Log::write(QString("line %1").arg(i));
    const QStringList got = lines();
    ASSERT_EQ(got.size(), 50);
    for (int i = 0; i < 50; ++i)
        EXPECT_TRUE(got[i].endsWith(QString("  line %1").arg(i)));
}

TEST_F(LogTest, LinesFromManyThreadsAreWholeAndInOrderPerThread)
{
    constexpr int kThreads = 4;
    constexpr int kLines = 200;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([t] {
            for (int i = 0; i < kLines; ++i)
                Log::write(QString("t%1 %2").arg(t).arg(i));
        });
    for (auto& th : threads)
        th.join();
    const QStringList got = lines();
    ASSERT_EQ(got.size(), kThreads * kLines);
    // The number expected next from each thread. Threads may interleave, so "t2 0", "t0 0", "t2 1"
    // is fine, but "t2 1" before "t2 0" fails.
    std::vector<int> next(kThreads, 0);
    // Anchored at both ends, so a torn line or two run together do not match. One digit is enough
    // for the four threads.
    const QRegularExpression shape(R"(^\S+ \S+  t(\d) (\d+)$)");
    for (const QString& line : got) {
        const auto m = shape.match(line);
        ASSERT_TRUE(m.hasMatch()) << line.toStdString();
        const int t = m.captured(1).toInt();
        EXPECT_EQ(m.captured(2).toInt(), next[t]++);
    }
}

TEST_F(LogTest, TextWithLineFeedSpansLinesAndEndsWithOne)
{
    Log::write("a\nb");
    Log::flush();
    const QString text = testenv::readFile(Log::url());
    EXPECT_TRUE(text.endsWith("  a\nb\n")) << text.toStdString();
    // The second line carries no time stamp of its own.
    EXPECT_EQ(text.count('\n'), 2);
}

TEST_F(LogTest, DeletedFileIsCreatedAgainWithTheNextLineOnly)
{
    Log::write("before");
    Log::flush();
    ASSERT_TRUE(QFile::remove(Log::url()));
    Log::write("after");
    const QStringList got = lines();
    ASSERT_EQ(got.size(), 1);
    EXPECT_TRUE(got[0].endsWith("  after"));
}

TEST_F(LogTest, UnwritablePathLosesLinesSilently)
{
    // Tests may run as root, who writes through permission bits: a folder
    // standing where the file should be is unwritable for everyone.
    ASSERT_TRUE(QDir().mkpath(Log::url()));
    Log::write("lost");
    Log::flush();
    EXPECT_TRUE(QFileInfo(Log::url()).isDir());
    // SetUp's QFile::remove cannot delete a folder, so it must go here. The next write then works
    // again, and the lost line does not come back.
    ASSERT_TRUE(QDir(Log::url()).removeRecursively());
    Log::write("found");
    EXPECT_EQ(lines().size(), 1);
}

TEST_F(LogTest, MissingFolderIsNotCreated)
{
    ASSERT_TRUE(QDir(platform::Paths::logsFolder()).removeRecursively());
    Log::write("nowhere");
    Log::flush();
    EXPECT_FALSE(QFileInfo::exists(platform::Paths::logsFolder()));
}

} // namespace
