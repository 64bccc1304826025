/*
 * Drives a Recorder through starts that fail and stops that find nothing to stop, then checks how
 * recording files are named. The recorder gets its screen and speech through platform::Services,
 * so a test passes a fake or leaves the service out. A toggle only sets the start going; its
 * outcome appears while waitUntil runs the event loop, as a message, log lines and the files left
 * on disk. The naming tests need no recorder: they fill a folder with empty files and ask for a
 * free name.
 */
#include "FakeScreenService.h"

#include "platform/core/Log.h"
#include "platform/speech/SpeechEngine.h"
#include "platform/desktop/Paths.h"
#include "recorder/Recorder.h"
#include "recorder/RecordingNames.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <algorithm>
#include <mutex>
#include <thread>
#include <vector>

using namespace std::chrono_literals;

namespace {

using testenv::logLines;

// Removes the old log before each test, because the tests count how often a line occurs.
class StartStopTest : public testing::Test {
protected:
    void SetUp() override
    {
        QDir().mkpath(platform::Paths::logsFolder());
        QFile::remove(Log::url());
    }
};

TEST_F(StartStopTest, WithoutScreenAccessTheStartFailsWithTheScreenRecordingTexts)
{
    // The services are all empty, so the start finds no screen to ask.
    Recorder rec({});
    rec.toggle();
    // Idle alone is not enough to wait for, since a recorder that has not begun is idle too. The
    // message shows that the attempt has ended.
    ASSERT_TRUE(testenv::waitUntil([&] { return rec.state() == Recorder::State::idle && rec.message(); }, 5s));
    EXPECT_EQ(*rec.message(), "Mervane cannot read the screen (No screen-capture service). Start Mervane from your "
                              "desktop session, where it can reach the display, then try again.");
    const QStringList lines = logLines();
    EXPECT_EQ(lines.filter("  start: source=ChatGPT mic=auto screenAccess=false micAccess=3").size(), 1);
    EXPECT_EQ(lines.filter("  screen capture access error: ").size(), 1);
}

// A screen that cannot be read is explained by what went wrong: no display,
// no portal, or a desktop that would not share.
struct AccessCase {
    const char* what;
    bool failSnapshot;
    // Set for the rows that fail when the stream is bound; without a value the fake is given no
    // bind error.
    std::optional<platform::ScreenAccessError::Reason> bindFailure;
    QString message;
};

void PrintTo(const AccessCase& c, std::ostream* os) { *os << c.what; }

// StartStopTest already derives from testing::Test and TestWithParam would bring in a second one.
// WithParamInterface adds only the parameter.
class ScreenAccessTexts : public StartStopTest, public testing::WithParamInterface<AccessCase> {};

TEST_P(ScreenAccessTexts, SayWhatIsWrongAndWhatToDo)
{
    const AccessCase& c = GetParam();
    auto screen = std::make_shared<FakeScreenService>();
    screen->setContent({{fakeDisplay(1920, 1080, 1)}, {}});
    screen->failSnapshot = c.failSnapshot;
    screen->desktopPicks = true; // ChatGPT is then the desktop's to pick
    screen->bindFailure = c.bindFailure;
    platform::Services services;
    services.screen = screen;
    Recorder rec(services);
    rec.toggle();
    ASSERT_TRUE(testenv::waitUntil([&] { return rec.state() == Recorder::State::idle && rec.message(); }, 5s));
    // The text in brackets comes from the error itself, while the advice around it depends on the
    // kind of failure. The two portal rows have the same error text and must still give different
    // advice.
    EXPECT_EQ(*rec.message(), c.message);
    EXPECT_EQ(logLines().filter("  screen capture access error: ").size(), 1);
}

using Reason = platform::ScreenAccessError::Reason;
INSTANTIATE_TEST_SUITE_P(
    Table, ScreenAccessTexts,
    testing::Values(
        AccessCase{"snapshot failed", true, std::nullopt,
                   "Mervane cannot read the screen (snapshot failed). Start Mervane from your desktop session, where "
                   "it can reach the display, then try again."},
        AccessCase{"no portal", false, Reason::noPortal,
                   "This desktop offers no screen sharing (the portal said no). Install xdg-desktop-portal and your "
                   "desktop's portal (xdg-desktop-portal-gnome, -kde or -wlr), log in again, then try again."},
        AccessCase{"refused", false, Reason::refused,
                   "The desktop refused to share the screen (the portal said no). Click Record again and choose what "
                   "to share in the desktop's dialog."}),
    [](const testing::TestParamInfo<AccessCase>& info) {
        // GoogleTest allows only letters, digits and underscores in the name of a case, so
        // "snapshot failed" becomes "snapshot_failed".
        std::string name = info.param.what;
        std::replace(name.begin(), name.end(), ' ', '_');
        return name;
    });

// Renders every text as a tenth of a second of sound on a thread of its own,
// as the real engine does, so a start writes its announcement file; plays
// nothing.
class ClipSpeech : public platform::SpeechEngine {
public:
    // Joins without taking the lock, so no call to speak or synthesize may still be running when
    // the engine is destroyed.
    ~ClipSpeech() override
    {
        for (std::thread& t : threads_)
            t.join();
    }
    std::vector<platform::SpeechVoice> voices() override { return {}; }
    std::optional<platform::SpeechVoice> voiceForLanguage(const QString&) override { return std::nullopt; }
    void speak(const QString&, const std::optional<platform::SpeechVoice>&, EndReport onEnd) override
    {
        std::lock_guard lock(mutex_);
        // Reports an end right away, so that a say does not have to wait for its time limit.
        threads_.emplace_back([onEnd] { onEnd(platform::SpeechOutcome::cancelled); });
    }
    void synthesize(const QString&, const std::optional<platform::SpeechVoice>&, BufferSink onBuffer) override
    {
        std::lock_guard lock(mutex_);
        threads_.emplace_back([onBuffer] {
            // 2205 samples at 22050 a second last 0.1 s. The same number comes back in the log as
            // 2205 frames.
            onBuffer(platform::SpeechBuffer{22050, 1, std::vector<int16_t>(2205, 1000)});
            // The buffer without samples tells the receiver that the audio is complete.
            onBuffer(platform::SpeechBuffer{});
        });
    }

private:
    std::mutex mutex_;
    std::vector<std::thread> threads_;
};

TEST_F(StartStopTest, AStartThatFailsAfterItsFilesWereMadeLeavesNoneBehind)
{
    auto screen = std::make_shared<FakeScreenService>(); // gives content, but its streams never start
    platform::ShareableContent content;
    content.displays = {fakeDisplay(640, 480, 1)};
    screen->setContent(content);
    platform::Services services;
    services.screen = screen;
    services.speech = std::make_shared<ClipSpeech>();
    // The start writes its announcement and its raw movie below these folders, so they must exist
    // before it runs.
    platform::Paths::createApplicationFolders();
    Recorder rec(services);
    rec.setSourceID("screen");

    rec.toggle();
    ASSERT_TRUE(testenv::waitUntil([&] { return rec.state() == Recorder::State::idle && rec.message(); }, 10s));

    EXPECT_EQ(*rec.message(), "no streams here");
    // Proves that the announcement file had been rendered before the start failed. Without this
    // check the empty listings below could also mean that no file was ever made.
    EXPECT_EQ(logLines().filter("rendered \"Recording the entire screen.\" (2205 frames)").size(), 1);
    const QDir temporary(platform::Paths::temporaryFolder());
    EXPECT_EQ(temporary.entryList({"Mervane-*-raw.mp4"}), QStringList());
    EXPECT_EQ(temporary.entryList({"Mervane-say-*"}), QStringList());
}

TEST_F(StartStopTest, StopWhileIdleChangesNothing)
{
    Recorder rec({});
    logLines();
    QFile::remove(Log::url());
    // Both forms of stop, with and without a note, must complete although no recording is there to
    // end. The note must not turn up as a message either.
    QCoro::waitFor(rec.stop());
    QCoro::waitFor(rec.stop(QString("note")));
    EXPECT_EQ(rec.state(), Recorder::State::idle);
    EXPECT_EQ(rec.message(), std::nullopt);
    EXPECT_TRUE(logLines().filter("stop after").isEmpty());
}

// The name each rule gives in a folder holding `existing`, for the stamp
// 2025-01-31 at 14.05.09.
enum class NameRule { movie, raw, movieRenamedAtStop };

struct NameCase {
    NameRule rule;
    QStringList existing;
    const char* expected;
    // Empty by default, so the rows for the other two rules can leave it out.
    const char* renamed = ""; // movieRenamedAtStop: the name chosen at start
};

void PrintTo(const NameCase& c, std::ostream* os)
{
    *os << int(c.rule) << ": " << c.existing.join(" | ").toStdString();
}

class RecordingNamesTest : public testing::TestWithParam<NameCase> {};

TEST_P(RecordingNamesTest, NeverReusesAnExistingName)
{
    const QString folder = testenv::home() + "/names";
    // Emptied for each case, since a file left by an earlier row would make its name look taken.
    QDir(folder).removeRecursively();
    QDir().mkpath(folder);
    for (const QString& name : GetParam().existing) {
        // Opening for writing creates the file, and its name is all that matters. It is closed
        // when f goes out of scope at the end of each turn.
        QFile f(folder + "/" + name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    const QString stamp = "2025-01-31 at 14.05.09";
    switch (GetParam().rule) {
    case NameRule::movie:
        EXPECT_EQ(RecordingNames::freeMovieName(folder, stamp), GetParam().expected);
        break;
    case NameRule::raw:
        EXPECT_EQ(RecordingNames::freeRawName(folder, stamp), GetParam().expected);
        // Reads the stamp back from the name just checked, so a numbered name such as one ending
        // in "-raw 2.mp4" must give the stamp without its number.
        EXPECT_EQ(RecordingNames::stampOfRawName(GetParam().expected), stamp);
        break;
    case NameRule::movieRenamedAtStop:
        EXPECT_EQ(RecordingNames::freeMoviePath(folder + "/" + GetParam().renamed), folder + "/" + GetParam().expected);
        break;
    }
}

// A movie name is taken if either its .mp4 or its .tracks.mp4 exists: with the plain name, 2 as
// .mp4 and 3 as .tracks.mp4 all present, the answer is 4. Raw names are checked against raw names
// only and carry their number after "-raw". At stop, a name ending in 2 stays if it is free, even
// when the plain name is free too; if it is taken the count goes on to 3 instead of adding a
// second number.
INSTANTIATE_TEST_SUITE_P(
    Table, RecordingNamesTest,
    testing::Values(
        NameCase{NameRule::movie, {}, "Mervane 2025-01-31 at 14.05.09.mp4"},
        NameCase{NameRule::movie, {"Mervane 2025-01-31 at 14.05.09.mp4"}, "Mervane 2025-01-31 at 14.05.09 2.mp4"},
        NameCase{
            NameRule::movie, {"Mervane 2025-01-31 at 14.05.09.tracks.mp4"}, "Mervane 2025-01-31 at 14.05.09 2.mp4"},
        NameCase{NameRule::movie,
                 {"Mervane 2025-01-31 at 14.05.09.mp4", "Mervane 2025-01-31 at 14.05.09 2.mp4",
                  "Mervane 2025-01-31 at 14.05.09 3.tracks.mp4"},
                 "Mervane 2025-01-31 at 14.05.09 4.mp4"},
        NameCase{NameRule::movie, {"Mervane 2025-01-31 at 14.05.10.mp4"}, "Mervane 2025-01-31 at 14.05.09.mp4"},
        NameCase{NameRule::raw, {}, "Mervane-2025-01-31 at 14.05.09-raw.mp4"},
        NameCase{NameRule::raw, {"Mervane-2025-01-31 at 14.05.09-raw.mp4"}, "Mervane-2025-01-31 at 14.05.09-raw 2.mp4"},
        NameCase{NameRule::raw,
                 {"Mervane-2025-01-31 at 14.05.09-raw.mp4", "Mervane-2025-01-31 at 14.05.09-raw 2.mp4"},
                 "Mervane-2025-01-31 at 14.05.09-raw 3.mp4"},
        NameCase{NameRule::raw, {"Mervane 2025-01-31 at 14.05.09.mp4"}, "Mervane-2025-01-31 at 14.05.09-raw.mp4"},
        NameCase{NameRule::movieRenamedAtStop,
                 {},
                 "Mervane 2025-01-31 at 14.05.09 2.mp4",
                 "Mervane 2025-01-31 at 14.05.09 2.mp4"},
        NameCase{NameRule::movieRenamedAtStop,
                 {"Mervane 2025-01-31 at 14.05.09.mp4", "Mervane 2025-01-31 at 14.05.09 2.mp4"},
                 "Mervane 2025-01-31 at 14.05.09 3.mp4",
                 "Mervane 2025-01-31 at 14.05.09 2.mp4"},
        NameCase{NameRule::movieRenamedAtStop,
                 {"Mervane 2025-01-31 at 14.05.09.tracks.mp4"},
                 "Mervane 2025-01-31 at 14.05.09 2.mp4",
                 "Mervane 2025-01-31 at 14.05.09.mp4"}));

TEST(RecordingNames, StampOfRawNameRefusesOtherNames)
{
    // The refused names include one with another extension, one whose stamp is empty and one
    // without the expected prefix.
    for (const char* name : {"Mervane 2025-01-31 at 14.05.09.mp4", "Mervane-2025-01-31 at 14.05.09-raw.mov",
                             "Mervane--raw.mp4", "Mervane-raw.mp4", "notes-raw.mp4", "Mervane-x-raw 1.mp4"})
        EXPECT_EQ(RecordingNames::stampOfRawName(name), std::nullopt) << name;
    // The number after "-raw" may have more than one digit and is not part of the stamp.
    EXPECT_EQ(RecordingNames::stampOfRawName("Mervane-2025-10-26 at 02.30.00-raw 12.mp4"), "2025-10-26 at 02.30.00");
}

} // namespace
