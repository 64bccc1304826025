/*
 * Launches the real program and checks how it behaves while idle: its tray icon, a second launch,
 * SIGTERM and Ctrl+Q. The tests wait on log lines, the tray or the process's exit instead of
 * sleeping for a fixed time. The log is the shared state between them, so the fixture empties it
 * before a test launches anything.
 */
#include "integration/MervaneProcess.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <csignal>

using namespace std::chrono_literals;

namespace {

constexpr auto kLaunchTimeout = 15s;
constexpr auto kQuitTimeout = 10s;

class ShellLiveTest : public testing::Test {
protected:
    // A line left by an earlier test would satisfy waitForLog too soon and upset the counts of
    // exactly 1.
    void SetUp() override { testenv::clearLog(); }
};

TEST_F(ShellLiveTest, TheTrayIconAppearsInTheTray)
{
    // An icon already in the tray would let the wait below pass whatever this launch did.
    ASSERT_FALSE(trayIcon());
    MervaneProcess app;
    ASSERT_TRUE(MervaneProcess::waitForLog("  launch ", kLaunchTimeout));
    EXPECT_TRUE(testenv::waitUntil([] { return trayIcon().has_value(); }, kLaunchTimeout));
}

TEST_F(ShellLiveTest, ASecondLaunchIsHandledLikeADockClick)
{
    MervaneProcess app;
    ASSERT_TRUE(MervaneProcess::waitForLog("  launch ", kLaunchTimeout));
    ASSERT_TRUE(app.mainWindow(kLaunchTimeout).has_value());
    EXPECT_EQ(app.launchAgain(10s), 0);
    EXPECT_TRUE(MervaneProcess::waitForLog("  dock click (state=idle)", 5s));
    // The second launch made no Recorder of its own.
    EXPECT_EQ(MervaneProcess::log().filter("  launch ").size(), 1);
    EXPECT_TRUE(app.running());
}

TEST_F(ShellLiveTest, SigtermWhileIdleQuits)
{
    MervaneProcess app;
    ASSERT_TRUE(MervaneProcess::waitForLog("  launch ", kLaunchTimeout));
    ASSERT_EQ(::kill(pid_t(app.pid()), SIGTERM), 0);
    ASSERT_TRUE(app.waitForExit(kQuitTimeout));
    EXPECT_EQ(app.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(app.exitCode(), 0);
    // Read after the exit, so the last line is final.
    const QStringList log = MervaneProcess::log();
    EXPECT_EQ(log.filter("  quit requested (signal SIGTERM, state=idle)").size(), 1);
    EXPECT_TRUE(log.last().endsWith("  exit"));
}

TEST_F(ShellLiveTest, CtrlQWhileIdleQuitsAtOnce)
{
    MervaneProcess app;
    const std::optional<QString> window = app.mainWindow(kLaunchTimeout);
    ASSERT_TRUE(window.has_value());
    // The key press goes to the focused window, so the main window must be active first.
    runTool("xdotool", {"windowactivate", "--sync", *window});
    runTool("xdotool", {"key", "--clearmodifiers", "ctrl+q"});
    ASSERT_TRUE(app.waitForExit(kQuitTimeout));
    EXPECT_EQ(app.exitCode(), 0);
    EXPECT_EQ(MervaneProcess::log().filter("  quit requested (Quit Mervane, state=idle)").size(), 1);
}

} // namespace
