// Where a live take's whole-movie index lands in the saved movie, on disks of
// each kind: ext4 and XFS images (room for the index is inserted ahead of the
// media), a btrfs image and a tmpfs (which cannot insert: the movie is copied,
// index first, as a short take's copy is quick), and a temporary folder on
// another disk than the recordings (the move copies the movie anyway, index
// first). Real X server, PulseAudio, espeak-ng and FFmpeg
// of the headless session; mounting needs root.

#include "integration/FixtureProcess.h"
#include "integration/MountedFileSystem.h"

#include "platform/core/Log.h"
#include "platform/desktop/Paths.h"
#include "platform/screen/ScreenService.h"
#include "recorder/Recorder.h"
#include "recorder/RecordingNames.h"
#include "support/MovieProbe.h"
#include "support/ScopedEnvironmentVariable.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QImage>

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>

using namespace std::chrono_literals;

namespace {

constexpr int kDiskMegabytes = 512;
constexpr double kTakeSeconds = 4;

struct Disks {
    const char* name;
    // The recordings folder's disk, which holds the temporary folder too
    // unless that has a disk of its own.
    std::optional<MountedFileSystem::Kind> recordings;
    std::optional<MountedFileSystem::Kind> temporary;
    QStringList boxes;   // of the saved movie and its tracks file
    QString loggedWay;   // in the log line that tells how the index was placed
};

void PrintTo(const Disks& d, std::ostream* os)
{
    *os << d.name;
}

class SaveIndexAheadTest : public testing::TestWithParam<Disks> {
protected:
    void SetUp() override
    {
        const Disks& disks = GetParam();
        const QString videos = testenv::home() + "/Videos";
        if (disks.recordings) {
            recordingsDisk = std::make_unique<MountedFileSystem>(*disks.recordings, videos, kDiskMegabytes);
            if (!recordingsDisk->mounted())
                GTEST_SKIP() << recordingsDisk->reason().toStdString();
        }
        // The temporary folder on the recordings' disk, or on one of its own.
        QString cache = videos + "/.cache";
        if (disks.temporary) {
            cache = testenv::home() + "/other-disk";
            temporaryDisk = std::make_unique<MountedFileSystem>(*disks.temporary, cache, kDiskMegabytes);
            if (!temporaryDisk->mounted())
                GTEST_SKIP() << temporaryDisk->reason().toStdString();
        }
        cacheHome = std::make_unique<testenv::ScopedEnvironmentVariable>("XDG_CACHE_HOME", cache.toUtf8());
        QDir(platform::Paths::temporaryFolder()).removeRecursively();
        QDir(platform::Paths::recordingsFolder()).removeRecursively();
        platform::Paths::createApplicationFolders();
        QFile::remove(Log::url());
        testenv::clearSettings();
        rec = std::make_unique<Recorder>(platform::linuxServices());
    }

    void TearDown() override
    {
        // The recorder lets go of its folders before they are unmounted.
        rec.reset();
    }

    std::unique_ptr<MountedFileSystem> recordingsDisk;
    std::unique_ptr<MountedFileSystem> temporaryDisk;
    std::unique_ptr<testenv::ScopedEnvironmentVariable> cacheHome;
    std::unique_ptr<Recorder> rec;
};

INSTANTIATE_TEST_SUITE_P(
    Disks, SaveIndexAheadTest,
    testing::Values(Disks{"Ext4", MountedFileSystem::Kind::ext4Image, std::nullopt, {"ftyp", "moov", "free", "mdat"},
                          "ahead of its media where it lies"},
                    Disks{"Xfs", MountedFileSystem::Kind::xfsImage, std::nullopt, {"ftyp", "moov", "free", "mdat"},
                          "ahead of its media where it lies"},
                    Disks{"Btrfs", MountedFileSystem::Kind::btrfsImage, std::nullopt, {"ftyp", "moov", "mdat"},
                          "ahead of its media in a copy to "},
                    Disks{"Tmpfs", MountedFileSystem::Kind::tmpfs, std::nullopt, {"ftyp", "moov", "mdat"},
                          "ahead of its media in a copy to "},
                    Disks{"TemporaryFolderOnAnotherDisk", std::nullopt, MountedFileSystem::Kind::tmpfs,
                          {"ftyp", "moov", "mdat"}, "ahead of its media in its copy to "}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_P(SaveIndexAheadTest, TheSavedMovieHasItsIndexAheadOfItsMediaAndPlays)
{
    FixtureProcess app({"--class", "ChatGPT", "--tone", "440", "--animate", "--window", "640x480"});
    ASSERT_TRUE(app.ready());
    rec->setSavePath(Recorder::SavePath::live);
    rec->setSourceID("ChatGPT");
    rec->setKeepTracks(true);
    rec->toggle();
    ASSERT_TRUE(testenv::waitUntil([&] { return rec->state() == Recorder::State::recording; }, 30s))
        << rec->message().value_or("").toStdString();
    ASSERT_TRUE(testenv::waitUntil([&] { return rec->elapsed() >= kTakeSeconds; }, 60s));
    rec->toggle();
    ASSERT_TRUE(testenv::waitUntil([&] { return rec->state() == Recorder::State::idle; }, 120s));

    ASSERT_TRUE(rec->lastFile()) << rec->message().value_or("").toStdString();
    const QString movie = *rec->lastFile();
    EXPECT_EQ(movieprobe::topLevelBoxes(movie), GetParam().boxes);
    EXPECT_EQ(movieprobe::topLevelBoxes(RecordingNames::tracksPath(movie)), GetParam().boxes);
    const QStringList lines = testenv::logLines();
    const QStringList placed = lines.filter(GetParam().loggedWay);
    EXPECT_EQ(placed.size(), 2) << lines.join('\n').toStdString();
    for (const QString& line : lines.filter(" saved in "))
        std::printf("%s\n", qPrintable(line.mid(21)));
    EXPECT_TRUE(QDir(platform::Paths::temporaryFolder()).entryList({"Mervane-*"}, QDir::Files).isEmpty());

    // It plays to its end, the sound with it, and seeks.
    EXPECT_GE(movieprobe::readableVideoSeconds(movie), rec->elapsed());
    const QList<movieprobe::Stream> streams = movieprobe::streams(movie);
    ASSERT_EQ(streams.size(), 2);
    for (const movieprobe::Stream& stream : streams)
        EXPECT_GE(stream.durationSeconds, rec->elapsed()) << stream.codecType.toStdString();
    EXPECT_GT(movieprobe::toneLevelInBlocks(movieprobe::audio(movie, 0, 2), 440, 1.0, 3.5, 2, 0), 0.05);
    EXPECT_FALSE(movieprobe::picture(movie, kTakeSeconds / 2).isNull());
}

} // namespace
