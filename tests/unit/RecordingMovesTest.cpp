/*
 * Checks how files get into the recordings folder: a file already there keeps its bytes, and a
 * taken name leads to the next free number. The table test runs each kind of move from the test's
 * home and from a tmpfs; it first puts other files into the target folder, then compares where
 * ours landed and the bytes of both sides. The last test goes one level lower, to the platform's
 * move and create functions, and checks the cases in which they refuse.
 */
#include "recorder/RecordingMoves.h"
#include "platform/core/FileMove.h"
#include "platform/core/PlatformError.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace {

const QString kStamp = "Mervane 2025-01-31 at 14.05.09";

enum class Move { movie, tracks, claim };

struct MoveCase {
    const char* name;
    Move move;
    QStringList theirs; // files in the recordings folder before the move
    QString expected;   // where ours lands
};

void PrintTo(const MoveCase& c, std::ostream* os)
{
    *os << c.name;
}

// The folder a take's files come from: the test's home, or a tmpfs so that
// the move is a copy across file systems.
struct Source {
    const char* name;
    QString folder;
};

class RecordingMovesTest : public testing::TestWithParam<std::tuple<MoveCase, Source>> {
protected:
    void SetUp() override
    {
        // The cases share this folder's path, so files left by an earlier one would take names and
        // shift the expected number.
        QDir(recordings).removeRecursively();
        QDir().mkpath(recordings);
        QDir().mkpath(from());
    }
    void TearDown() override { QDir(from()).removeRecursively(); }
    // Named after the test's own home: tests run side by side, and the tmpfs is shared.
    QString from() const
    {
        return std::get<1>(GetParam()).folder + "/moves-from-" + QFileInfo(testenv::home()).fileName();
    }
    const QString recordings = testenv::home() + "/moves-to";
};

TEST_P(RecordingMovesTest, NeverReplacesAFileAndTakesTheNextFreeName)
{
    const MoveCase& c = std::get<0>(GetParam());
    for (const QString& name : c.theirs)
        ASSERT_TRUE(testenv::writeFile(recordings + "/" + name, "theirs: " + name.toUtf8()));
    const QString ours = from() + "/Mervane-2025-01-31 at 14.05.09-raw.mp4";
    ASSERT_TRUE(testenv::writeFile(ours, QByteArray(100000, 'o')));
    const QString movie = recordings + "/" + kStamp + ".mp4";

    QString landed;
    switch (c.move) {
    case Move::movie:
        landed = RecordingMoves::moveMovie(ours, movie);
        break;
    case Move::tracks:
        landed = RecordingMoves::moveTracks(ours, movie);
        break;
    case Move::claim:
        landed = RecordingMoves::claimMovie(movie);
        break;
    }

    EXPECT_EQ(landed, recordings + "/" + c.expected);
    for (const QString& name : c.theirs)
        EXPECT_EQ(testenv::readBytes(recordings + "/" + name), "theirs: " + name.toUtf8()) << name.toStdString();
    // A claim only reserves the returned name with an empty file. It is not given ours, so the
    // checks of moved bytes below do not apply.
    if (c.move == Move::claim) {
        EXPECT_EQ(QFile(landed).size(), 0);
        return;
    }
    EXPECT_EQ(testenv::readBytes(landed), QByteArray(100000, 'o'));
    EXPECT_FALSE(QFile::exists(ours));
}

// A movie and its tracks keep one number: movie_tracksTaken moves on to 2 although the plain movie
// name is free, as its tracks name is taken. tracks_free keeps the first name beside the movie
// already there. In tracks_taken the first tracks name is taken and 2 has a movie, so 3 is used.
// The last argument builds names like movie_free_sameDisk, as GoogleTest accepts only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Table, RecordingMovesTest,
    testing::Combine(
        testing::Values(MoveCase{"movie_free", Move::movie, {}, kStamp + ".mp4"},
                        MoveCase{"movie_taken", Move::movie, {kStamp + ".mp4"}, kStamp + " 2.mp4"},
                        MoveCase{"movie_tracksTaken", Move::movie, {kStamp + ".tracks.mp4"}, kStamp + " 2.mp4"},
                        MoveCase{"tracks_free", Move::tracks, {kStamp + ".mp4"}, kStamp + ".tracks.mp4"},
                        MoveCase{"tracks_taken",
                                 Move::tracks,
                                 {kStamp + ".mp4", kStamp + ".tracks.mp4", kStamp + " 2.mp4"},
                                 kStamp + " 3.tracks.mp4"},
                        MoveCase{"claim_taken", Move::claim, {kStamp + ".mp4", kStamp + " 2.mp4"}, kStamp + " 3.mp4"}),
        testing::Values(Source{"sameDisk", testenv::home()}, Source{"otherDisk", "/dev/shm"})),
    [](const auto& info) { return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).name; });

TEST(FileMove, AMoveThatCannotBeMadeChangesNothing)
{
    const QString source = testenv::home() + "/source";
    ASSERT_TRUE(testenv::writeFile(source, "ours"));
    const QString theirs = testenv::home() + "/theirs";
    ASSERT_TRUE(testenv::writeFile(theirs, "theirs"));
    // One target lies in the test's home like the source, the other on a tmpfs, so a move across
    // file systems has to refuse a taken name too.
    for (const QString& to : {theirs, QString("/dev/shm/") + "theirs-too"}) {
        if (to != theirs) {
            ASSERT_TRUE(testenv::writeFile(to, "theirs"));
        }
        EXPECT_EQ(platform::moveWithoutReplacing(source, to), platform::MoveOutcome::destinationTaken);
        EXPECT_EQ(testenv::readBytes(to), "theirs");
        EXPECT_FALSE(platform::createNewFile(to));
        EXPECT_EQ(testenv::readBytes(to), "theirs");
    }
    QFile::remove("/dev/shm/theirs-too");
    // A missing folder is an error and throws, unlike a taken name, which is an ordinary outcome.
    // The source must survive this and both refusals above.
    EXPECT_THROW(platform::moveWithoutReplacing(source, testenv::home() + "/no-such-folder/x"),
                 platform::PlatformError);
    EXPECT_EQ(testenv::readBytes(source), "ours");
}

} // namespace
