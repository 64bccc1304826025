// Takes on folders that are, or become, full: small tmpfs file systems mounted
// on the temporary folder and the recordings folder (mounting needs root), with
// the real X server, PulseAudio, espeak-ng and FFmpeg of the headless session.

#include "integration/FixtureProcess.h"

#include "platform/core/Log.h"
#include "platform/desktop/Paths.h"
#include "recorder/Recorder.h"
#include "recorder/RecordingNames.h"
#include "support/MovieProbe.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStorageInfo>

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <functional>

using namespace std::chrono_literals;

namespace {

constexpr qint64 kMB = 1000 * 1000;
// A 640x480 take writes at most 4 Mbit/s of video and 320 kbit/s of sound:
// 540 kB a second, so it needs 32.4 MB to start and stops below 5.4 MB.
constexpr qint64 kRoomyMB = 64;
constexpr qint64 kTightMB = 16;
constexpr qint64 kLeftWhenFilledMB = 3;
// The room left on a disk holding both folders: the margin and a little
// more, which the fixture's take (some 30 kB a second) fills in under a
// minute. A reserve of the movie's size would stop the take after about
// half of what is beyond the margin.
constexpr qint64 kMarginBytes = 540 * 1000 * 10;
constexpr qint64 kBeyondTheMarginBytes = 1200 * 1000;
// A filled folder may keep this much free: less than one fragment of the take.
constexpr qint64 kFillSlackBytes = 16 * 1024;
constexpr int kFillAttempts = 20;

// Runs a program to its end; its exit code, or -1.
int runProgram(const QString& program, const QStringList& args, QString* errors = nullptr)
{
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(30000) || p.exitStatus() != QProcess::NormalExit)
        return -1;
    if (errors)
        *errors = QString::fromUtf8(p.readAllStandardError()).trimmed();
    return p.exitCode();
}

// A tmpfs of a given size on a folder, for the life of the object.
class TmpfsMount {
public:
    TmpfsMount(QString folder, qint64 megabytes) : folder_(std::move(folder))
    {
        if (::geteuid() != 0) {
            reason_ = "mounting a tmpfs needs root";
            return;
        }
        QDir().mkpath(folder_);
        QString errors;
        if (runProgram("mount", {"-t", "tmpfs", "-o", "size=" + QString::number(megabytes) + "m", "tmpfs", folder_},
                       &errors) != 0) {
            reason_ = "could not mount a tmpfs on " + folder_ + ": " + errors;
            return;
        }
        mounted_ = true;
    }
    ~TmpfsMount()
    {
        // Lazily, in case a file is still open on it; the folder is left empty.
        if (mounted_)
            runProgram("umount", {"-l", folder_});
    }
    TmpfsMount(const TmpfsMount&) = delete;
    TmpfsMount& operator=(const TmpfsMount&) = delete;

    bool mounted() const { return mounted_; }
    const QString& reason() const { return reason_; }

    // Another program takes all but `leaveBytes` of the room.
    // The take writes on meanwhile, so a fill sized from the free space just
    // measured can fail for a few bytes: it is measured and topped up again.
    bool fillLeaving(qint64 leaveBytes) const
    {
        for (int piece = 0; piece < kFillAttempts; ++piece) {
            const qint64 free = QStorageInfo(folder_).bytesAvailable();
            if (free <= leaveBytes + kFillSlackBytes)
                return true;
            runProgram("fallocate",
                       {"-l", QString::number(free - leaveBytes), folder_ + "/filler" + QString::number(piece)});
        }
        return false;
    }

private:
    QString folder_;
    bool mounted_ = false;
    QString reason_;
};

// Both folders on one small disk, as usual: a tmpfs on the temporary folder,
// and the recordings folder a link to a folder on it, so that saving is a
// rename there.
class SharedDisk {
public:
    explicit SharedDisk(qint64 megabytes) : mount(platform::Paths::temporaryFolder(), megabytes)
    {
        if (!mount.mounted())
            return;
        const QString onDisk = platform::Paths::temporaryFolder() + "/recordings";
        QDir().mkpath(onDisk);
        QDir(platform::Paths::recordingsFolder()).removeRecursively();
        linked_ = QFile::link(onDisk, platform::Paths::recordingsFolder());
    }
    ~SharedDisk()
    {
        if (!linked_)
            return;
        QFile::remove(platform::Paths::recordingsFolder());
        QDir().mkpath(platform::Paths::recordingsFolder());
    }
    SharedDisk(const SharedDisk&) = delete;
    SharedDisk& operator=(const SharedDisk&) = delete;
    bool ready() const { return mount.mounted() && linked_; }

    TmpfsMount mount;

private:
    bool linked_ = false;
};

QStringList filesIn(const QString& folder)
{
    QStringList names = QDir(folder).entryList(QDir::Files | QDir::NoDotAndDotDot);
    names.removeIf([](const QString& name) { return name.startsWith("filler"); });
    return names;
}

class DiskSpaceTest : public testing::Test {
protected:
    void SetUp() override
    {
        QDir(platform::Paths::temporaryFolder()).removeRecursively();
        platform::Paths::createApplicationFolders();
        QFile::remove(Log::url());
        QDir(platform::Paths::recordingsFolder()).removeRecursively();
        QDir().mkpath(platform::Paths::recordingsFolder());
        testenv::clearSettings();
    }

    // The recorder is made once the folders are mounted, as at a launch.
    void makeRecorder()
    {
        rec = std::make_unique<Recorder>(platform::linuxServices());
        rec->setSourceID("ChatGPT");
    }

    void startRecording()
    {
        rec->toggle();
        ASSERT_TRUE(testenv::waitUntil([&] { return rec->state() == Recorder::State::recording; }, 30s))
            << rec->message().value_or("").toStdString();
    }

    // A take of the fixture window that runs `seconds`, then the folder is
    // filled but for `leaveBytes`; filledAt is the take's time then.
    void fillDuringATake(const TmpfsMount& mount, double seconds, qint64 leaveBytes, double& filledAt)
    {
        makeRecorder();
        ASSERT_NO_FATAL_FAILURE(startRecording());
        ASSERT_TRUE(testenv::waitUntil([&] { return rec->elapsed() >= seconds; }, 60s));
        ASSERT_TRUE(mount.fillLeaving(leaveBytes));
        filledAt = rec->elapsed();
    }

    // The take stops by itself and is saved: the note and the saved line
    // begin its message.
    void waitForTheTakeToEndByItself(QStringList& message, std::chrono::milliseconds within = 10s)
    {
        ASSERT_TRUE(testenv::waitUntil([&] { return rec->state() != Recorder::State::recording; }, within))
            << "the take went on";
        ASSERT_TRUE(testenv::waitUntil([&] { return rec->state() == Recorder::State::idle; }, 120s));
        ASSERT_TRUE(rec->message());
        message = rec->message()->split('\n');
        ASSERT_GE(message.size(), 2) << rec->message()->toStdString();
        EXPECT_TRUE(message[1].startsWith("Saved Mervane ")) << message[1].toStdString();
        ASSERT_TRUE(rec->lastFile());
    }

    std::unique_ptr<Recorder> rec;
};

#define MOUNT_OR_SKIP(mount)                                                                                           \
    if (!(mount).mounted())                                                                                            \
    GTEST_SKIP() << (mount).reason().toStdString()

TEST_F(DiskSpaceTest, ATakeStopsByItselfBeforeTheTemporaryFolderRunsOutAndIsSaved)
{
    TmpfsMount temporary(platform::Paths::temporaryFolder(), kRoomyMB);
    MOUNT_OR_SKIP(temporary);
    FixtureProcess app({"--class", "ChatGPT", "--animate", "--window", "640x480"});
    ASSERT_TRUE(app.ready());
    double filledAt = 0;
    ASSERT_NO_FATAL_FAILURE(fillDuringATake(temporary, 10, kLeftWhenFilledMB * kMB, filledAt));

    QStringList message;
    ASSERT_NO_FATAL_FAILURE(waitForTheTakeToEndByItself(message)) << "with " << kLeftWhenFilledMB << " MB left";
    EXPECT_LT(rec->elapsed(), filledAt + 3);
    EXPECT_TRUE(message[0].startsWith("Recording stopped: the disk is almost full (")) << message[0].toStdString();
    EXPECT_TRUE(message[0].contains(" free in " + platform::Paths::temporaryFolder())) << message[0].toStdString();

    const double video = movieprobe::readableVideoSeconds(*rec->lastFile());
    std::printf("filled %.1f s into the take, stopped at %.1f s; the movie holds %.2f s of video\n", filledAt,
                rec->elapsed(), video);
    EXPECT_GE(video, 9.0);
    EXPECT_GE(video, filledAt - 1.0);
    EXPECT_TRUE(filesIn(platform::Paths::temporaryFolder()).isEmpty())
        << filesIn(platform::Paths::temporaryFolder()).join(", ").toStdString();
}

// On one disk the movie is saved by a rename, so nothing is reserved for a
// copy of it: the take goes on until the margin is all that is left, and
// the separate tracks, not asked for, make room first.
TEST_F(DiskSpaceTest, OnOneDiskATakeGoesOnUntilOnlyTheMarginIsLeftAndIsSaved)
{
    SharedDisk disk(kRoomyMB);
    if (!disk.ready())
        GTEST_SKIP() << disk.mount.reason().toStdString();
    FixtureProcess app({"--class", "ChatGPT", "--animate", "--window", "640x480"});
    ASSERT_TRUE(app.ready());
    double filledAt = 0;
    ASSERT_NO_FATAL_FAILURE(fillDuringATake(disk.mount, 3, kMarginBytes + kBeyondTheMarginBytes, filledAt));
    const qint64 freeAtFill = QStorageInfo(platform::Paths::temporaryFolder()).bytesAvailable();
    const QStringList raws = QDir(platform::Paths::temporaryFolder()).entryList({"Mervane-*-raw.mp4"});
    ASSERT_EQ(raws.size(), 1);
    const qint64 movieAtFill = QFileInfo(platform::Paths::temporaryFolder() + "/" + raws[0]).size();

    QStringList message;
    ASSERT_NO_FATAL_FAILURE(waitForTheTakeToEndByItself(message, 300s));
    EXPECT_TRUE(message[0].startsWith("Recording stopped: the disk is almost full (")) << message[0].toStdString();
    const qint64 grown = QFileInfo(*rec->lastFile()).size() - movieAtFill;
    const QStringList watch = testenv::logLines().filter("disk almost full: ");
    std::printf("%.1f MB free at %.1f s; the movie grew by %.1f MB more until %.1f s\n%s\n", freeAtFill / 1e6, filledAt,
                grown / 1e6, rec->elapsed(), qPrintable(watch.join('\n')));
    // Past half of the room beyond the margin, which a reserve for a copy
    // would have allowed at most.
    EXPECT_GT(grown, (freeAtFill - kMarginBytes) * 7 / 10);
    EXPECT_EQ(watch.filter("the separate tracks, not to be kept, are dropped").size(), 1);
    EXPECT_TRUE(QFileInfo::exists(*rec->lastFile()));
    EXPECT_GE(movieprobe::readableVideoSeconds(*rec->lastFile()), rec->elapsed() - 1.0);
    EXPECT_TRUE(filesIn(platform::Paths::temporaryFolder()).isEmpty())
        << filesIn(platform::Paths::temporaryFolder()).join(", ").toStdString();
}

// The disk fills just as the user stops: the end of the take cannot be
// written, what reached the file is saved, and the message says so.
TEST_F(DiskSpaceTest, ADiskThatFillsAtTheStopSavesWhatWasWrittenAndSaysWhatWasLost)
{
    TmpfsMount temporary(platform::Paths::temporaryFolder(), kRoomyMB);
    MOUNT_OR_SKIP(temporary);
    FixtureProcess app({"--class", "ChatGPT", "--animate", "--window", "640x480"});
    ASSERT_TRUE(app.ready());
    makeRecorder();
    ASSERT_NO_FATAL_FAILURE(startRecording());
    ASSERT_TRUE(testenv::waitUntil([&] { return rec->elapsed() >= 5; }, 60s));
    ASSERT_TRUE(temporary.fillLeaving(0));
    rec->toggle();
    ASSERT_TRUE(testenv::waitUntil([&] { return rec->state() == Recorder::State::idle; }, 120s));

    ASSERT_TRUE(rec->message());
    const QStringList message = rec->message()->split('\n');
    std::printf("%s\n", qPrintable(message.join(" | ")));
    ASSERT_EQ(message.size(), 2) << rec->message()->toStdString();
    EXPECT_TRUE(message[0].startsWith("Saved Mervane ")) << message[0].toStdString();
    EXPECT_TRUE(message[1].startsWith("The end of the recording could not be written (") ||
                message[1].startsWith("The recording's file could not be finished ("))
        << message[1].toStdString();
    EXPECT_TRUE(message[1].contains("No space left on device")) << message[1].toStdString();
    ASSERT_TRUE(rec->lastFile());
    EXPECT_GE(movieprobe::readableVideoSeconds(*rec->lastFile()), 4.0);
    EXPECT_EQ(testenv::logLines().filter("stop: the movie holds ").size(), 1);
    EXPECT_TRUE(filesIn(platform::Paths::temporaryFolder()).isEmpty())
        << filesIn(platform::Paths::temporaryFolder()).join(", ").toStdString();
}

// Filled to the last byte, the raw movie's writes fail at once: whichever
// tells first, the failed write or the watch, the take stops with a note and
// what reached the file is saved.
TEST_F(DiskSpaceTest, ATemporaryFolderFilledToTheLastByteStopsTheTakeAndSavesWhatWasWritten)
{
    TmpfsMount temporary(platform::Paths::temporaryFolder(), kRoomyMB);
    MOUNT_OR_SKIP(temporary);
    FixtureProcess app({"--class", "ChatGPT", "--animate", "--window", "640x480"});
    ASSERT_TRUE(app.ready());
    double filledAt = 0;
    ASSERT_NO_FATAL_FAILURE(fillDuringATake(temporary, 4, 0, filledAt));

    QStringList message;
    ASSERT_NO_FATAL_FAILURE(waitForTheTakeToEndByItself(message));
    EXPECT_TRUE(message[0].startsWith("Recording stopped: ")) << message[0].toStdString();
    // The writes that failed were the take's last: the message says what that cost.
    ASSERT_EQ(message.size(), 3) << rec->message()->toStdString();
    EXPECT_TRUE(message[2].startsWith("The end of the recording could not be written (") ||
                message[2].startsWith("The recording's file could not be finished ("))
        << message[2].toStdString();
    const double video = movieprobe::readableVideoSeconds(*rec->lastFile());
    std::printf("%s\nfilled %.1f s into the take; the movie holds %.2f s of video\n", qPrintable(message[0]), filledAt,
                video);
    EXPECT_GE(video, filledAt - 2.0);
}

struct NoRoomCase {
    const char* name;
    std::function<QString()> folder;
};

void PrintTo(const NoRoomCase& c, std::ostream* os)
{
    *os << c.name;
}

class NoRoomAtStartTest : public DiskSpaceTest, public testing::WithParamInterface<NoRoomCase> {};

TEST_P(NoRoomAtStartTest, NoTakeBeginsAndNothingIsLeftBehind)
{
    const QString folder = GetParam().folder();
    TmpfsMount small(folder, kTightMB);
    MOUNT_OR_SKIP(small);
    FixtureProcess app({"--class", "ChatGPT", "--animate", "--window", "640x480"});
    ASSERT_TRUE(app.ready());
    makeRecorder();
    rec->toggle();
    ASSERT_TRUE(testenv::waitUntil([&] { return rec->state() == Recorder::State::idle && rec->message(); }, 30s));
    ASSERT_TRUE(rec->message());
    const QString message = *rec->message();
    EXPECT_TRUE(message.startsWith("Not enough free space in " + folder + ": ")) << message.toStdString();
    EXPECT_TRUE(message.contains(" MB free, a recording needs 32.4 MB.")) << message.toStdString();
    EXPECT_TRUE(filesIn(platform::Paths::temporaryFolder()).isEmpty())
        << filesIn(platform::Paths::temporaryFolder()).join(", ").toStdString();
    EXPECT_TRUE(filesIn(platform::Paths::recordingsFolder()).isEmpty());
    EXPECT_EQ(rec->lastFile(), std::nullopt);
}

INSTANTIATE_TEST_SUITE_P(Folders, NoRoomAtStartTest,
                         testing::Values(NoRoomCase{"temporary", [] { return platform::Paths::temporaryFolder(); }},
                                         NoRoomCase{"recordings", [] { return platform::Paths::recordingsFolder(); }}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(DiskSpaceTest, AFullRecordingsFolderAtStopKeepsThePlayableRawAndSaysWhere)
{
    TmpfsMount recordings(platform::Paths::recordingsFolder(), 40);
    MOUNT_OR_SKIP(recordings);
    FixtureProcess app({"--class", "ChatGPT", "--animate", "--window", "640x480"});
    ASSERT_TRUE(app.ready());
    double filledAt = 0;
    ASSERT_NO_FATAL_FAILURE(fillDuringATake(recordings, 4, 0, filledAt));
    rec->toggle();
    ASSERT_TRUE(testenv::waitUntil([&] { return rec->state() == Recorder::State::idle; }, 120s));

    ASSERT_TRUE(rec->message());
    const QStringList message = rec->message()->split('\n');
    ASSERT_EQ(message.size(), 2) << rec->message()->toStdString();
    EXPECT_TRUE(message[0].startsWith("Save failed: ")) << message[0].toStdString();
    const QStringList raws = QDir(platform::Paths::temporaryFolder()).entryList({"Mervane-*-raw.mp4"});
    ASSERT_EQ(raws.size(), 1);
    const QString raw = platform::Paths::temporaryFolder() + "/" + raws[0];
    EXPECT_EQ(message[1], "The recording is kept in " + raw + "; Mervane tries to save it again when it next starts.");
    // Only the raw take is kept, with the tracks written beside it (the next
    // launch keeps or drops them with it): no announcement file, no
    // half-written movie.
    EXPECT_EQ(filesIn(platform::Paths::temporaryFolder()),
              QStringList({raws[0], QFileInfo(RecordingNames::tracksPath(raw)).fileName()}));
    EXPECT_TRUE(filesIn(platform::Paths::recordingsFolder()).isEmpty());
    EXPECT_EQ(rec->lastFile(), std::nullopt);
    EXPECT_GE(movieprobe::readableVideoSeconds(raw), 3.5);
}

} // namespace
