/*
 * Checks the Recorder's static helpers that format durations, stamp file names and find the newest
 * recording in a folder. The folder tests use a fresh temporary directory and give each file a
 * fixed modification time, so the results do not depend on how fast the files are written.
 */
#include "recorder/Recorder.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

struct FormatCase {
    double seconds;
    const char* text;
};

void PrintTo(const FormatCase& c, std::ostream* os) { *os << c.seconds << " -> " << c.text; }

class FormatTest : public testing::TestWithParam<FormatCase> {};

// Fractions are dropped, not rounded, so 59.9 stays 0:59. Hours appear from 3600 seconds on and
// may grow beyond two digits: 36125 is 10 hours, 2 minutes and 5 seconds, giving 10:02:05.
TEST_P(FormatTest, FormatsDurations) { EXPECT_EQ(Recorder::format(GetParam().seconds), GetParam().text); }

INSTANTIATE_TEST_SUITE_P(Table, FormatTest,
                         testing::Values(FormatCase{0, "0:00"}, FormatCase{0.99, "0:00"}, FormatCase{59.9, "0:59"},
                                         FormatCase{65.9, "1:05"}, FormatCase{3599, "59:59"},
                                         FormatCase{3600, "1:00:00"}, FormatCase{36125, "10:02:05"},
                                         FormatCase{360000, "100:00:00"}));

TEST(StampTest, UsesThePatternWithTheWordAt)
{
    // Single-digit parts show the padding: minute 5 and second 9 become 05 and 09.
    const QDateTime when(QDate(2025, 1, 31), QTime(14, 5, 9));
    EXPECT_EQ(Recorder::stamp(when), "2025-01-31 at 14.05.09");
}

// Makes a file in `dir` with the given modification time (seconds since epoch).
void touch(const QString& dir, const QString& name, qint64 mtime)
{
    QFile f(dir + "/" + name);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("x");
    // Closed and opened again so that the written byte is flushed before the time is set; a later
    // flush would put the current time back. ReadWrite keeps the content, and setFileTime needs an
    // open file.
    f.close();
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    ASSERT_TRUE(f.setFileTime(QDateTime::fromSecsSinceEpoch(mtime), QFileDevice::FileModificationTime));
}

TEST(NewestRecordingTest, IgnoresTracksFilesAndOtherNames)
{
    QTemporaryDir dir;
    touch(dir.path(), "a.mp4", 1000);
    touch(dir.path(), "b.mp4", 2000);
    // This file and the text file are newer than b.mp4, so picking by date alone would give the
    // wrong one.
    touch(dir.path(), "b.tracks.mp4", 3000);
    touch(dir.path(), "notes.txt", 4000);
    EXPECT_EQ(Recorder::newestRecording(dir.path()), dir.path() + "/b.mp4");
}

TEST(NewestRecordingTest, UpperCaseExtensionIsNotARecording)
{
    QTemporaryDir dir;
    // Qt's name filters ignore case by default, so a plain "*.mp4" filter would accept this file.
    touch(dir.path(), "x.MP4", 1000);
    touch(dir.path(), "notes.txt", 2000);
    EXPECT_EQ(Recorder::newestRecording(dir.path()), std::nullopt);
}

TEST(NewestRecordingTest, EqualDatesGiveTheFirstListed)
{
    QTemporaryDir dir;
    touch(dir.path(), "one.mp4", 5000);
    touch(dir.path(), "two.mp4", 5000);
    touch(dir.path(), "three.mp4", 5000);
    // The unsorted order depends on the file system, so the expected name is read from the folder,
    // not written down here.
    const QStringList listed = QDir(dir.path()).entryList(QDir::Files, QDir::Unsorted);
    EXPECT_EQ(Recorder::newestRecording(dir.path()), dir.path() + "/" + listed.first());
}

TEST(NewestRecordingTest, MissingOrEmptyFolderGivesNone)
{
    QTemporaryDir dir;
    EXPECT_EQ(Recorder::newestRecording(dir.path()), std::nullopt);
    // A folder that does not exist is treated like an empty one and raises no error.
    EXPECT_EQ(Recorder::newestRecording(dir.path() + "/absent"), std::nullopt);
}

} // namespace
