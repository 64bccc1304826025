#include "integration/FixtureProcess.h"
#include "platform/core/FileLock.h"
#include "platform/core/Log.h"
#include "platform/desktop/Paths.h"
#include "recorder/Recorder.h"
#include "recorder/RecordingNames.h"
#include "recorder/TakeRecovery.h"
#include "support/MovieProbe.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QProcess>

#include <gtest/gtest.h>

#include <signal.h>

using namespace std::chrono_literals;

namespace {

constexpr auto kTakeLength = 3s;
constexpr auto kRecoveryTimeout = 60s;

using testenv::logLines;

// A real raw movie: the capture of the session's screen, with a moving window,
// its sound and the test microphone, ended by SIGKILL as a crash would end it.
QString realRaw()
{
    FixtureProcess moving({"--class", "Moving", "--animate", "--tone", "500", "--window", "400x300+50+50"});
    if (!moving.ready())
        return {};
    // The capture refuses a file already there: the last test's raw goes first.
    const QString path = testenv::home() + "/killed-raw.mp4";
    QFile::remove(path);
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(MERVANE_BINARY_DIR "/tests/helpers/take_until_killed", {path});
    if (!testenv::waitUntil([&] { return child.canReadLine() || child.state() == QProcess::NotRunning; }, 20s) ||
        child.readLine().trimmed() != "recording")
        return {};
    testenv::spin(kTakeLength);
    ::kill(pid_t(child.processId()), SIGKILL);
    child.waitForFinished();
    return path;
}

QString leftover(const QString& fileName)
{
    return platform::Paths::temporaryFolder() + "/" + fileName;
}
QString recording(const QString& fileName)
{
    return platform::Paths::recordingsFolder() + "/" + fileName;
}

class TakeRecoveryTest : public testing::Test {
protected:
    void SetUp() override
    {
        QDir(platform::Paths::temporaryFolder()).removeRecursively();
        QDir(platform::Paths::recordingsFolder()).removeRecursively();
        platform::Paths::createApplicationFolders();
        QFile::remove(Log::url());
        raw_ = realRaw();
        ASSERT_FALSE(raw_.isEmpty());
        rawSeconds_ = movieprobe::readableVideoSeconds(raw_);
        ASSERT_GT(rawSeconds_, 1.0);
    }

    // Launches the recorder and waits until its recovery has spoken.
    std::optional<QString> launchAndRecover()
    {
        Recorder rec({});
        testenv::waitUntil([&] { return rec.message().has_value(); }, kRecoveryTimeout);
        return rec.message();
    }

    QString raw_;
    double rawSeconds_ = 0;
};

TEST_F(TakeRecoveryTest, ACutRawIsTrimmedAndSavedUnreadableOnesStayEmptyOnesAndAnnouncementsGo)
{
    // A raw cut short in the middle of a fragment, as a power cut leaves it.
    const QByteArray whole = testenv::readBytes(raw_);
    const QString cut = leftover("Mervane-2026-01-01 at 10.00.00-raw.mp4");
    ASSERT_TRUE(testenv::writeFile(cut, whole.left(whole.size() * 3 / 4)));
    // One that is not a movie at all, one without bytes, one with only the
    // file header (its process died before the first fragment), an orphaned
    // announcement.
    const QString unreadable = leftover("Mervane-2026-01-01 at 10.00.01-raw.mp4");
    const QByteArray notAMovie = QByteArray("this is not a movie, whatever its name says").repeated(100);
    ASSERT_TRUE(testenv::writeFile(unreadable, notAMovie));
    const QString empty = leftover("Mervane-2026-01-01 at 10.00.02-raw.mp4");
    ASSERT_TRUE(testenv::writeFile(empty, {}));
    const QString headerOnly = leftover("Mervane-2026-01-01 at 10.00.03-raw 2.mp4");
    const int ftypBytes = (quint8(whole[2]) << 8) | quint8(whole[3]);
    ASSERT_TRUE(testenv::writeFile(headerOnly, whole.left(ftypBytes)));
    const QString announcement = leftover("Mervane-say-6f1c2a.caf");
    ASSERT_TRUE(testenv::writeFile(announcement, "caff"));

    const std::optional<QString> message = launchAndRecover();

    const QString movie = recording("Mervane 2026-01-01 at 10.00.00.mp4");
    ASSERT_TRUE(message.has_value());
    EXPECT_TRUE(message->startsWith("Recovered Mervane 2026-01-01 at 10.00.00.mp4 (0:0")) << message->toStdString();
    EXPECT_TRUE(message->endsWith(") from an interrupted take")) << message->toStdString();
    // Three quarters of the bytes, less the fragment that was cut.
    const double seconds = movieprobe::readableVideoSeconds(movie);
    std::printf("raw %.2f s; cut to 3/4 of its bytes and recovered: %.2f s\n", rawSeconds_, seconds);
    EXPECT_GE(seconds, rawSeconds_ * 0.75 - 1.0);
    EXPECT_LE(seconds, rawSeconds_);
    const auto streams = movieprobe::streams(movie);
    ASSERT_EQ(streams.size(), 2);
    EXPECT_EQ(streams[1].codecName, "aac");
    EXPECT_FALSE(QFile::exists(cut));
    EXPECT_FALSE(QFile::exists(RecordingNames::tracksPath(movie)));

    EXPECT_EQ(testenv::readBytes(unreadable), notAMovie);
    EXPECT_FALSE(QFile::exists(empty));
    EXPECT_FALSE(QFile::exists(headerOnly));
    EXPECT_FALSE(QFile::exists(announcement));
    EXPECT_EQ(QDir(platform::Paths::recordingsFolder()).entryList(QDir::Files).size(), 1);

    const QStringList log = logLines();
    EXPECT_EQ(log.filter("  recovery: cut " + cut + " after its last complete fragment (").size(), 1);
    EXPECT_EQ(log.filter("  recovery: saved " + cut + " as " + movie).size(), 1);
    EXPECT_EQ(log.filter("  recovery: could not read " + unreadable +
                         " (not an MP4 movie: it does not begin with an ftyp box); it stays")
                  .size(),
              1);
    EXPECT_EQ(log.filter("  recovery: removed " + empty + " (not one picture in it)").size(), 1);
    EXPECT_EQ(log.filter("  recovery: removed " + headerOnly + " (not one picture in it)").size(), 1);
    EXPECT_EQ(log.filter("  recovery: removed the announcement file " + announcement).size(), 1);
    EXPECT_EQ(log.filter("  message: Recovered ").size(), 1);
}

TEST_F(TakeRecoveryTest, WithKeepTracksTheRawBecomesTheTracksFileAndARawInUseIsLeftAlone)
{
    {
        Recorder settings({});
        settings.setKeepTracks(true);
    }
    const QString whole = leftover("Mervane-2026-01-01 at 11.00.00-raw.mp4");
    ASSERT_TRUE(QFile::copy(raw_, whole));
    // A recording of that name exists already: it is never replaced.
    QDir().mkpath(platform::Paths::recordingsFolder());
    ASSERT_TRUE(testenv::writeFile(recording("Mervane 2026-01-01 at 11.00.00.mp4"), "an earlier movie"));
    // Another instance's take in progress holds its raw.
    const QString inUse = leftover("Mervane-2026-01-01 at 11.00.01-raw.mp4");
    ASSERT_TRUE(QFile::copy(raw_, inUse));
    const platform::FileLock take(inUse, platform::FileLock::Mode::shared);
    ASSERT_TRUE(take.held());
    const QString announcement = leftover("Mervane-say-in-use.caf");
    ASSERT_TRUE(testenv::writeFile(announcement, "caff"));

    const std::optional<QString> message = launchAndRecover();

    const QString movie = recording("Mervane 2026-01-01 at 11.00.00 2.mp4");
    ASSERT_TRUE(message.has_value());
    EXPECT_TRUE(message->startsWith("Recovered Mervane 2026-01-01 at 11.00.00 2.mp4 (")) << message->toStdString();
    EXPECT_NEAR(movieprobe::readableVideoSeconds(movie), rawSeconds_, 0.1);
    EXPECT_EQ(testenv::readBytes(recording("Mervane 2026-01-01 at 11.00.00.mp4")), "an earlier movie");
    const QString tracks = recording("Mervane 2026-01-01 at 11.00.00 2.tracks.mp4");
    EXPECT_EQ(movieprobe::streams(tracks).size(), 3);
    EXPECT_FALSE(QFile::exists(whole));
    EXPECT_EQ(testenv::readBytes(inUse), testenv::readBytes(raw_));
    EXPECT_TRUE(QFile::exists(announcement));

    const QStringList log = logLines();
    EXPECT_EQ(log.filter("  recovery: kept the tracks of " + whole + " as " + tracks).size(), 1);
    EXPECT_EQ(log.filter("  recovery: " + inUse + " belongs to a take in progress; left alone").size(), 1);
    EXPECT_EQ(log.filter("  recovery: another instance is recording; its announcement files stay").size(), 1);
}

// A movie written during its take whose save died just after room was
// inserted ahead of its media for its index: the raw begins with zeros, which
// no other reader opens. It is finished as such a movie, index ahead, not
// removed as one without pictures nor left as unreadable.
TEST(TakeRecoveryOfASaveTest, ARawWhoseSaveDiedAfterRoomWasInsertedIsSaved)
{
    QDir(platform::Paths::temporaryFolder()).removeRecursively();
    QDir(platform::Paths::recordingsFolder()).removeRecursively();
    platform::Paths::createApplicationFolders();
    QDir().mkpath(platform::Paths::recordingsFolder());
    const QString written = testenv::home() + "/written-live.mp4";
    movieprobe::makeRawMovie(written, 3, {{440, 2}});
    const QString raw = leftover("Mervane-2026-01-01 at 11.00.00-raw.mp4");
    ASSERT_TRUE(testenv::writeFile(raw, QByteArray(8192, '\0') + testenv::readBytes(written)));

    auto recovering = TakeRecovery::recover(raw, platform::Paths::recordingsFolder(), false);
    const TakeRecovery::Outcome outcome = QCoro::waitFor(recovering);
    ASSERT_EQ(outcome.kind, TakeRecovery::Outcome::Kind::recovered) << logLines().join('\n').toStdString();
    EXPECT_EQ(outcome.movie, recording("Mervane 2026-01-01 at 11.00.00.mp4"));
    EXPECT_FALSE(QFile::exists(raw));
    EXPECT_EQ(movieprobe::topLevelBoxes(outcome.movie), (QStringList{"ftyp", "moov", "free", "mdat"}));
    EXPECT_NEAR(movieprobe::readableVideoSeconds(outcome.movie), 3.0, 0.1);
    EXPECT_NEAR(outcome.seconds, 3.0, 0.1);
}

// A crash between the save's two moves leaves the tracks file in the
// temporary folder, its raw gone: it joins the movie of its stamp, or takes a
// free name of that stamp, and a file of anyone else's is never replaced.
TEST_F(TakeRecoveryTest, TracksLeftBetweenTheTwoMovesOfASaveJoinTheirMovie)
{
    {
        Recorder settings({});
        settings.setKeepTracks(true);
    }
    QDir().mkpath(platform::Paths::recordingsFolder());
    const QString saved = recording("Mervane 2026-01-01 at 12.00.00.mp4");
    ASSERT_TRUE(QFile::copy(raw_, saved));
    const QString left = leftover("Mervane-2026-01-01 at 12.00.00-raw.tracks.mp4");
    ASSERT_TRUE(QFile::copy(raw_, left));
    // No movie of this stamp, and a file of someone else's at its tracks name.
    const QString alone = leftover("Mervane-2026-01-01 at 12.00.01-raw 2.tracks.mp4");
    ASSERT_TRUE(QFile::copy(raw_, alone));
    const QString theirs = recording("Mervane 2026-01-01 at 12.00.01.tracks.mp4");
    ASSERT_TRUE(testenv::writeFile(theirs, "someone else's"));

    Recorder rec({});
    const QString joined = recording("Mervane 2026-01-01 at 12.00.00.tracks.mp4");
    const QString apart = recording("Mervane 2026-01-01 at 12.00.01 2.tracks.mp4");
    ASSERT_TRUE(testenv::waitUntil([&] { return QFile::exists(joined) && QFile::exists(apart); }, kRecoveryTimeout))
        << QDir(platform::Paths::recordingsFolder()).entryList(QDir::Files).join(", ").toStdString();

    for (const QString& tracks : {joined, apart}) {
        EXPECT_EQ(movieprobe::streams(tracks).size(), 3) << tracks.toStdString();
        EXPECT_NEAR(movieprobe::readableVideoSeconds(tracks), rawSeconds_, 0.1) << tracks.toStdString();
    }
    EXPECT_EQ(testenv::readBytes(theirs), "someone else's");
    EXPECT_EQ(testenv::readBytes(saved), testenv::readBytes(raw_));
    EXPECT_FALSE(QFile::exists(left));
    EXPECT_FALSE(QFile::exists(alone));
    EXPECT_EQ(logLines().filter("  recovery: kept the tracks file " + left + " as " + joined).size(), 1);
}

} // namespace
