#include "integration/FixtureProcess.h"
#include "integration/MervaneProcess.h"
#include "integration/PrivateDisplay.h"
#include "platform/core/Log.h"
#include "platform/desktop/Paths.h"
#include "support/MovieProbe.h"
#include "support/ScopedEnvironmentVariable.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <csignal>
#include <memory>

using namespace std::chrono_literals;

namespace {

constexpr auto kLaunchTimeout = 15s;
constexpr auto kStartTimeout = 20s;
constexpr auto kSaveTimeout = 60s;
constexpr auto kTakeLength = 3s;
constexpr auto kKilledTakeLength = 8s;
constexpr double kMostLostToAKillSeconds = 2.0;
constexpr auto kRecoveryTimeout = 10s;

// Clicks the tray icon, which opens its menu, and chooses an item with the
// keyboard: Down picks the first (start or stop), Up the last ("Preferences…"),
// Up twice the one above it ("Quit Mervane").
// The log starts afresh, so what follows in it is the doing of this choice.
void chooseTrayItem(const QStringList& keys)
{
    QFile::remove(Log::url());
    const std::optional<QString> icon = trayIcon();
    ASSERT_TRUE(icon.has_value());
    runTool("xdotool", {"mousemove", "--window", *icon, "8", "8", "click", "1"});
    ASSERT_TRUE(MervaneProcess::waitForLog("  menu opened (state=", 5s));
    testenv::spin(300ms); // the menu is on screen and holds the keyboard
    runTool("xdotool", QStringList{"key"} + keys + QStringList{"Return"});
}

void chooseFirstTrayItem()
{
    chooseTrayItem({"Down"});
}

// Ctrl+R in the program's main window, as a user presses it.
void pressCtrlR(const QString& window)
{
    runTool("xdotool", {"windowactivate", "--sync", window});
    runTool("xdotool", {"key", "--clearmodifiers", "ctrl+r"});
}

// The movie's length in seconds as FFmpeg reads it (0 when it cannot).
double duration(const QString& name)
{
    return movieprobe::durationSeconds(platform::Paths::recordingsFolder() + "/" + name);
}

class ShellRecordingTest : public testing::Test {
protected:
    void SetUp() override
    {
        testenv::clearLog();
        QDir(platform::Paths::recordingsFolder()).removeRecursively();
    }

    // A "ChatGPT" window (`extra` adds to its arguments), then the program.
    void launch(const QString& geometry, const QStringList& extra = {})
    {
        chatgpt = std::make_unique<FixtureProcess>(QStringList{"--class", "ChatGPT"} + extra +
                                                   QStringList{"--window", geometry, "--animate"});
        ASSERT_TRUE(chatgpt->ready());
        app = std::make_unique<MervaneProcess>();
    }

    // The same, once the program has launched and its tray icon is showing.
    void launchWithTrayIcon(const QString& geometry, const QStringList& extra = {})
    {
        ASSERT_NO_FATAL_FAILURE(launch(geometry, extra));
        ASSERT_TRUE(MervaneProcess::waitForLog("  launch ", kLaunchTimeout));
        ASSERT_TRUE(testenv::waitUntil([] { return trayIcon().has_value(); }, kLaunchTimeout));
    }

    // Starts a take from the tray menu and lets it run for kTakeLength.
    static void recordFromTray()
    {
        ASSERT_NO_FATAL_FAILURE(chooseFirstTrayItem());
        ASSERT_TRUE(MervaneProcess::waitForLog("  message: Recording ChatGPT", kStartTimeout));
        testenv::spin(kTakeLength);
    }

    // Declared in this order so the program ends before the window it records.
    std::unique_ptr<FixtureProcess> chatgpt;
    std::unique_ptr<MervaneProcess> app;
};

TEST_F(ShellRecordingTest, TrayMenuRecordsAndStopsASecondLaunchAndSigtermSaveTheTake)
{
    ASSERT_NO_FATAL_FAILURE(launchWithTrayIcon("800x500+60+120", {"--tone", "440"}));

    // Start and stop from the tray menu.
    ASSERT_NO_FATAL_FAILURE(recordFromTray());
    chooseFirstTrayItem();
    ASSERT_TRUE(MervaneProcess::waitForLog("  message: Saved Mervane ", kSaveTimeout));
    EXPECT_EQ(MervaneProcess::logCount("  menu opened (state=recording)"), 1);
    ASSERT_EQ(savedMovies().size(), 1);

    // A second launch while recording stops and saves, like a Dock click.
    ASSERT_NO_FATAL_FAILURE(recordFromTray());
    EXPECT_EQ(app->launchAgain(10s), 0);
    ASSERT_TRUE(MervaneProcess::waitForLog("  message: Saved Mervane ", kSaveTimeout));
    EXPECT_EQ(MervaneProcess::logCount("  dock click (state=recording)"), 1);
    EXPECT_EQ(savedMovies().size(), 2);
    EXPECT_TRUE(app->running());

    // SIGTERM during a take: saved, then the program ends.
    ASSERT_NO_FATAL_FAILURE(recordFromTray());
    ASSERT_EQ(::kill(pid_t(app->pid()), SIGTERM), 0);
    ASSERT_TRUE(app->waitForExit(kSaveTimeout));
    EXPECT_EQ(app->exitCode(), 0);
    const QStringList log = MervaneProcess::log();
    EXPECT_EQ(log.filter("  quit requested (signal SIGTERM, state=recording)").size(), 1);
    EXPECT_EQ(log.filter("  message: Saved Mervane ").size(), 1);
    ASSERT_EQ(savedMovies().size(), 3);
    for (const QString& movie : savedMovies())
        EXPECT_GT(duration(movie), 2.0) << movie.toStdString();
}

TEST_F(ShellRecordingTest, QuitFromTheTrayMenuWhileRecordingSavesFirst)
{
    ASSERT_NO_FATAL_FAILURE(launchWithTrayIcon("640x400+60+120"));
    ASSERT_NO_FATAL_FAILURE(recordFromTray());
    // From the top round to the last item (Preferences…), then the one above it.
    chooseTrayItem({"Up", "Up"});
    ASSERT_TRUE(app->waitForExit(kSaveTimeout));
    EXPECT_EQ(app->exitCode(), 0);
    const QStringList log = MervaneProcess::log();
    // The item stops and saves, then asks to quit: the quit finds the recorder idle.
    EXPECT_EQ(log.filter("  message: Saved Mervane ").size(), 1);
    EXPECT_EQ(log.filter("  quit requested (Quit Mervane (menu), state=idle)").size(), 1);
    ASSERT_EQ(savedMovies().size(), 1);
    EXPECT_GT(duration(savedMovies().first()), 2.0);
}

TEST_F(ShellRecordingTest, CtrlRInTheWindowStartsAndStopsARecording)
{
    ASSERT_NO_FATAL_FAILURE(launch("640x400+60+120"));
    const std::optional<QString> window = app->mainWindow(kLaunchTimeout);
    ASSERT_TRUE(window.has_value());
    pressCtrlR(*window);
    ASSERT_TRUE(MervaneProcess::waitForLog("  message: Recording ChatGPT", kStartTimeout));
    testenv::spin(kTakeLength);
    pressCtrlR(*window);
    ASSERT_TRUE(MervaneProcess::waitForLog("  message: Saved Mervane ", kSaveTimeout));
    ASSERT_EQ(savedMovies().size(), 1);
    EXPECT_GT(duration(savedMovies().first()), 2.0);
}

// A take ended by SIGKILL (a crash, the OOM killer) is saved by the next launch.
TEST_F(ShellRecordingTest, ATakeKilledMidWayIsRecoveredAtTheNextLaunch)
{
    FixtureProcess chatgpt({"--class", "ChatGPT", "--tone", "440", "--window", "800x500+60+120", "--animate"});
    ASSERT_TRUE(chatgpt.ready());
    double recorded = 0;
    {
        MervaneProcess app;
        ASSERT_TRUE(MervaneProcess::waitForLog("  launch ", kLaunchTimeout));
        ASSERT_TRUE(testenv::waitUntil([] { return trayIcon().has_value(); }, kLaunchTimeout));
        chooseFirstTrayItem();
        ASSERT_TRUE(MervaneProcess::waitForLog("  message: Recording ChatGPT", kStartTimeout));
        QElapsedTimer take;
        take.start();
        testenv::spin(kKilledTakeLength);
        ASSERT_EQ(::kill(pid_t(app.pid()), SIGKILL), 0);
        recorded = double(take.elapsed()) / 1000;
        ASSERT_TRUE(app.waitForExit(5s));
    }
    ASSERT_TRUE(savedMovies().isEmpty());

    QFile::remove(Log::url());
    MervaneProcess again;
    ASSERT_TRUE(MervaneProcess::waitForLog("  message: Recovered Mervane ", kRecoveryTimeout));
    ASSERT_EQ(savedMovies().size(), 1);
    const QString movie = platform::Paths::recordingsFolder() + "/" + savedMovies().first();
    const double video = movieprobe::readableVideoSeconds(movie);
    std::printf("killed after %.2f s of recording; recovered %.2f s of video\n", recorded, video);
    // The raw take is a complete movie at every fragment: a kill costs at most
    // the pictures still in the encoder and the fragment being written.
    EXPECT_GE(video, recorded - kMostLostToAKillSeconds);
    EXPECT_LE(video, recorded + 0.5);
    EXPECT_GT(movieprobe::toneLevelInBlocks(movieprobe::audio(movie, 0), 440, 1.0, 6.0), 0.05);
    // The movie the take was writing is what was recovered: given its index,
    // not mixed again.
    EXPECT_TRUE(movieprobe::indexAheadOfMedia(movie)) << movieprobe::topLevelBoxes(movie).join(' ').toStdString();
    const QStringList log = MervaneProcess::log();
    EXPECT_EQ(
        log.filter(QRegularExpression("  message: Recovered " + QRegularExpression::escape(savedMovies().first()) +
                                      " \\(0:0[678]\\) from an interrupted take$"))
            .size(),
        1);
    EXPECT_EQ(log.filter(QRegularExpression("  recovery: saved .*/Mervane-.*-raw\\.mp4 as " +
                                            QRegularExpression::escape(movie) + "$"))
                  .size(),
              1);
    EXPECT_TRUE(QDir(platform::Paths::temporaryFolder()).entryList({"Mervane-*"}, QDir::Files).isEmpty());
}

// When the X server ends mid-take, Qt ends the program at once; the raw keeps
// what was recorded up to then, and a launch on another display saves it.
TEST_F(ShellRecordingTest, ATakeWhoseDisplayEndedIsRecoveredOnTheNextDisplay)
{
    double recorded = 0;
    {
        PrivateDisplay display;
        ASSERT_FALSE(display.name().isEmpty());
        const testenv::ScopedEnvironmentVariable onIt("DISPLAY", display.name().toUtf8());
        FixtureProcess chatgpt({"--class", "ChatGPT", "--tone", "440", "--window", "640x400+60+120", "--animate"});
        ASSERT_TRUE(chatgpt.ready());
        MervaneProcess app;
        const std::optional<QString> window = app.mainWindow(kLaunchTimeout);
        ASSERT_TRUE(window.has_value());
        pressCtrlR(*window);
        ASSERT_TRUE(MervaneProcess::waitForLog("  message: Recording ChatGPT", kStartTimeout));
        QElapsedTimer take;
        take.start();
        testenv::spin(6s);
        display.kill();
        recorded = double(take.elapsed()) / 1000;
        ASSERT_TRUE(app.waitForExit(15s));
    }
    ASSERT_TRUE(savedMovies().isEmpty());

    PrivateDisplay next;
    ASSERT_FALSE(next.name().isEmpty());
    const testenv::ScopedEnvironmentVariable onIt("DISPLAY", next.name().toUtf8());
    MervaneProcess again;
    ASSERT_TRUE(MervaneProcess::waitForLog("  message: Recovered Mervane ", kRecoveryTimeout));
    ASSERT_EQ(savedMovies().size(), 1);
    const double video =
        movieprobe::readableVideoSeconds(platform::Paths::recordingsFolder() + "/" + savedMovies().first());
    std::printf("display killed after %.2f s of recording; recovered %.2f s of video\n", recorded, video);
    EXPECT_GE(video, recorded - 1.5);
    EXPECT_LE(video, recorded + 0.5);
}

} // namespace
