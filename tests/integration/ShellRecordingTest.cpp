#include "integration/FixtureProcess.h"
#include "integration/MervaneProcess.h"
#include "platform/core/Log.h"
#include "platform/desktop/Paths.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <csignal>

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
    return runTool("ffprobe", {"-v", "error", "-show_entries", "format=duration", "-of", "csv=p=0",
                               platform::Paths::recordingsFolder() + "/" + name})
        .trimmed()
        .toDouble();
}

int count(const QString& text)
{
    return int(MervaneProcess::log().filter(text).size());
}

class ShellRecordingTest : public testing::Test {
protected:
    void SetUp() override
    {
        QDir().mkpath(platform::Paths::logsFolder());
        QFile::remove(Log::url());
        QDir(platform::Paths::recordingsFolder()).removeRecursively();
    }
};

TEST_F(ShellRecordingTest, TrayMenuRecordsAndStopsASecondLaunchAndSigtermSaveTheTake)
{
    FixtureProcess chatgpt({"--class", "ChatGPT", "--tone", "440", "--window", "800x500+60+120", "--animate"});
    ASSERT_TRUE(chatgpt.ready());
    MervaneProcess app;
    ASSERT_TRUE(MervaneProcess::waitForLog("  launch ", kLaunchTimeout));
    ASSERT_TRUE(testenv::waitUntil([] { return trayIcon().has_value(); }, kLaunchTimeout));

    // Start and stop from the tray menu.
    chooseFirstTrayItem();
    ASSERT_TRUE(MervaneProcess::waitForLog("  message: Recording ChatGPT", kStartTimeout));
    testenv::spin(kTakeLength);
    chooseFirstTrayItem();
    ASSERT_TRUE(MervaneProcess::waitForLog("  message: Saved Mervane ", kSaveTimeout));
    EXPECT_EQ(count("  menu opened (state=recording)"), 1);
    ASSERT_EQ(movies().size(), 1);

    // A second launch while recording stops and saves, like a Dock click.
    chooseFirstTrayItem();
    ASSERT_TRUE(MervaneProcess::waitForLog("  message: Recording ChatGPT", kStartTimeout));
    testenv::spin(kTakeLength);
    EXPECT_EQ(app.launchAgain(10s), 0);
    ASSERT_TRUE(MervaneProcess::waitForLog("  message: Saved Mervane ", kSaveTimeout));
    EXPECT_EQ(count("  dock click (state=recording)"), 1);
    EXPECT_EQ(movies().size(), 2);
    EXPECT_TRUE(app.running());

    // SIGTERM during a take: saved, then the program ends.
    chooseFirstTrayItem();
    ASSERT_TRUE(MervaneProcess::waitForLog("  message: Recording ChatGPT", kStartTimeout));
    testenv::spin(kTakeLength);
    ASSERT_EQ(::kill(pid_t(app.pid()), SIGTERM), 0);
    ASSERT_TRUE(app.waitForExit(kSaveTimeout));
    EXPECT_EQ(app.exitCode(), 0);
    const QStringList log = MervaneProcess::log();
    EXPECT_EQ(log.filter("  quit requested (signal SIGTERM, state=recording)").size(), 1);
    EXPECT_EQ(log.filter("  message: Saved Mervane ").size(), 1);
    ASSERT_EQ(movies().size(), 3);
    for (const QString& movie : movies())
        EXPECT_GT(duration(movie), 2.0) << movie.toStdString();
}

TEST_F(ShellRecordingTest, QuitFromTheTrayMenuWhileRecordingSavesFirst)
{
    FixtureProcess chatgpt({"--class", "ChatGPT", "--window", "640x400+60+120", "--animate"});
    ASSERT_TRUE(chatgpt.ready());
    MervaneProcess app;
    ASSERT_TRUE(MervaneProcess::waitForLog("  launch ", kLaunchTimeout));
    ASSERT_TRUE(testenv::waitUntil([] { return trayIcon().has_value(); }, kLaunchTimeout));
    chooseFirstTrayItem();
    ASSERT_TRUE(MervaneProcess::waitForLog("  message: Recording ChatGPT", kStartTimeout));
    testenv::spin(kTakeLength);
    chooseTrayItem("Up");
    ASSERT_TRUE(app.waitForExit(kSaveTimeout));
    EXPECT_EQ(app.exitCode(), 0);
    const QStringList log = MervaneProcess::log();
    // The item stops and saves, then asks to quit: the quit finds the recorder idle.
    EXPECT_EQ(log.filter("  message: Saved Mervane ").size(), 1);
    EXPECT_EQ(log.filter("  quit requested (Quit Mervane (menu), state=idle)").size(), 1);
    ASSERT_EQ(movies().size(), 1);
    EXPECT_GT(duration(movies().first()), 2.0);
}

TEST_F(ShellRecordingTest, CtrlRInTheWindowStartsAndStopsARecording)
{
    FixtureProcess chatgpt({"--class", "ChatGPT", "--window", "640x400+60+120", "--animate"});
    ASSERT_TRUE(chatgpt.ready());
    MervaneProcess app;
    const std::optional<QString> window = app.mainWindow(kLaunchTimeout);
    ASSERT_TRUE(window.has_value());
    runTool("xdotool", {"windowactivate", "--sync", *window});
    runTool("xdotool", {"key", "--clearmodifiers", "ctrl+r"});
    ASSERT_TRUE(MervaneProcess::waitForLog("  message: Recording ChatGPT", kStartTimeout));
    testenv::spin(kTakeLength);
    runTool("xdotool", {"windowactivate", "--sync", *window});
    runTool("xdotool", {"key", "--clearmodifiers", "ctrl+r"});
    ASSERT_TRUE(MervaneProcess::waitForLog("  message: Saved Mervane ", kSaveTimeout));
    ASSERT_EQ(movies().size(), 1);
    EXPECT_GT(duration(movies().first()), 2.0);
}

} // namespace
