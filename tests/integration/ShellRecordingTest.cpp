#include "integration/FixtureProcess.h"
#include "integration/MervaneProcess.h"
#include "platform/core/Log.h"
#include "platform/desktop/Paths.h"
#include "support/MovieProbe.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <csignal>
#include <memory>

using namespace std::chrono_literals;

namespace {

constexpr auto kLaunchTimeout = 15s;
constexpr auto kStartTimeout = 20s;
constexpr auto kSaveTimeout = 60s;
constexpr auto kTakeLength = 3s;

// Clicks the tray icon, which opens its menu, and chooses an item with the
// keyboard: Down picks the first (start or stop), Up the last ("Quit Mervane").
// The log starts afresh, so what follows in it is the doing of this choice.
void chooseTrayItem(const QString& key)
{
    QFile::remove(Log::url());
    const std::optional<QString> icon = trayIcon();
    ASSERT_TRUE(icon.has_value());
    runTool("xdotool", {"mousemove", "--window", *icon, "8", "8", "click", "1"});
    ASSERT_TRUE(MervaneProcess::waitForLog("  menu opened (state=", 5s));
    testenv::spin(300ms); // the menu is on screen and holds the keyboard
    runTool("xdotool", {"key", key, "Return"});
}

void chooseFirstTrayItem()
{
    chooseTrayItem("Down");
}

QStringList movies()
{
    return QDir(platform::Paths::recordingsFolder()).entryList({"Mervane *.mp4"}, QDir::Files, QDir::Name);
}

// The movie's length in seconds as FFmpeg reads it (0 when it cannot).
double duration(const QString& name)
{
    return movieprobe::durationSeconds(platform::Paths::recordingsFolder() + "/" + name);
}

int count(const QString& text)
{
    return int(MervaneProcess::log().filter(text).size());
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
    EXPECT_EQ(count("  menu opened (state=recording)"), 1);
    ASSERT_EQ(movies().size(), 1);

    // A second launch while recording stops and saves, like a Dock click.
    ASSERT_NO_FATAL_FAILURE(recordFromTray());
    EXPECT_EQ(app->launchAgain(10s), 0);
    ASSERT_TRUE(MervaneProcess::waitForLog("  message: Saved Mervane ", kSaveTimeout));
    EXPECT_EQ(count("  dock click (state=recording)"), 1);
    EXPECT_EQ(movies().size(), 2);
    EXPECT_TRUE(app->running());

    // SIGTERM during a take: saved, then the program ends.
    ASSERT_NO_FATAL_FAILURE(recordFromTray());
    ASSERT_EQ(::kill(pid_t(app->pid()), SIGTERM), 0);
    ASSERT_TRUE(app->waitForExit(kSaveTimeout));
    EXPECT_EQ(app->exitCode(), 0);
    const QStringList log = MervaneProcess::log();
    EXPECT_EQ(log.filter("  quit requested (signal SIGTERM, state=recording)").size(), 1);
    EXPECT_EQ(log.filter("  message: Saved Mervane ").size(), 1);
    ASSERT_EQ(movies().size(), 3);
    for (const QString& movie : movies())
        EXPECT_GT(duration(movie), 2.0) << movie.toStdString();
}

TEST_F(ShellRecordingTest, QuitFromTheTrayMenuWhileRecordingSavesFirst)
{
    ASSERT_NO_FATAL_FAILURE(launchWithTrayIcon("640x400+60+120"));
    ASSERT_NO_FATAL_FAILURE(recordFromTray());
    chooseTrayItem("Up");
    ASSERT_TRUE(app->waitForExit(kSaveTimeout));
    EXPECT_EQ(app->exitCode(), 0);
    const QStringList log = MervaneProcess::log();
    // The item stops and saves, then asks to quit: the quit finds the recorder idle.
    EXPECT_EQ(log.filter("  message: Saved Mervane ").size(), 1);
    EXPECT_EQ(log.filter("  quit requested (Quit Mervane (menu), state=idle)").size(), 1);
    ASSERT_EQ(movies().size(), 1);
    EXPECT_GT(duration(movies().first()), 2.0);
}

TEST_F(ShellRecordingTest, CtrlRInTheWindowStartsAndStopsARecording)
{
    ASSERT_NO_FATAL_FAILURE(launch("640x400+60+120"));
    const std::optional<QString> window = app->mainWindow(kLaunchTimeout);
    ASSERT_TRUE(window.has_value());
    auto pressCtrlR = [&] {
        runTool("xdotool", {"windowactivate", "--sync", *window});
        runTool("xdotool", {"key", "--clearmodifiers", "ctrl+r"});
    };
    pressCtrlR();
    ASSERT_TRUE(MervaneProcess::waitForLog("  message: Recording ChatGPT", kStartTimeout));
    testenv::spin(kTakeLength);
    pressCtrlR();
    ASSERT_TRUE(MervaneProcess::waitForLog("  message: Saved Mervane ", kSaveTimeout));
    ASSERT_EQ(movies().size(), 1);
    EXPECT_GT(duration(movies().first()), 2.0);
}

} // namespace
