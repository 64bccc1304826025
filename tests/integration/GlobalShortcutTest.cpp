/*
 * Presses the program's global shortcut while another window has the keyboard and reads its log to
 * see what it made of the press. In one test the keys are free and two presses start and stop a
 * take; in the other a second process holds them first, and a press must do nothing. Both wait for
 * a shortcut line in the log before they press, because keys sent earlier could go unheard.
 */
#include "integration/ChatGPTWindowTest.h"
#include "platform/desktop/Paths.h"
#include "support/MovieProbe.h"
#include "support/TestEnvironment.h"

#include <QProcess>

#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {

constexpr auto kLaunchTimeout = 15s;
constexpr auto kStartTimeout = 20s;
constexpr auto kSaveTimeout = 60s;
constexpr auto kTakeLength = 3s;

using GlobalShortcutTest = ChatGPTWindowTest;

TEST_F(GlobalShortcutTest, CtrlAltRStartsAndStopsATakeWhileAnotherWindowHasTheKeyboard)
{
    app = std::make_unique<MervaneProcess>();
    ASSERT_TRUE(MervaneProcess::waitForLog("  global shortcut toggle Ctrl+Alt+R: bound", kLaunchTimeout));
    ASSERT_TRUE(app->mainWindow(kLaunchTimeout).has_value());
    focusWindow(chatgpt->window());

    // With NumLock on as well: the grab holds with the locks on or off.
    runTool("xdotool", {"key", "Num_Lock"});
    pressKeys("ctrl+alt+r");
    ASSERT_TRUE(MervaneProcess::waitForLog("  message: Recording ChatGPT", kStartTimeout));
    // Num_Lock toggles, so this undoes the press above, and the stopping press is made with the
    // lock in the opposite state.
    runTool("xdotool", {"key", "Num_Lock"});
    testenv::spin(kTakeLength);
    focusWindow(chatgpt->window());
    pressKeys("ctrl+alt+r");
    ASSERT_TRUE(MervaneProcess::waitForLog("  message: Saved Mervane ", kSaveTimeout));
    ASSERT_EQ(savedMovies().size(), 1);
    EXPECT_GT(movieprobe::durationSeconds(platform::Paths::recordingsFolder() + "/" + savedMovies().first()), 2.0);
    // One line per press: a press handled twice would make this more than 2.
    EXPECT_EQ(MervaneProcess::logCount("  global shortcut toggle pressed"), 2);
    // No other program held the keys, so nothing was said about them.
    EXPECT_EQ(MervaneProcess::logCount("  message: Ctrl+Alt+R is held"), 0);
}

TEST_F(GlobalShortcutTest, KeysHeldByAnotherProgramAreNamedOnceInTheMessage)
{
    QProcess grabber;
    grabber.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    grabber.start(MERVANE_BINARY_DIR "/tests/fixtures/key_grabber", {"r"});
    ASSERT_TRUE(testenv::waitUntil([&] { return grabber.canReadLine(); }, 10s));
    ASSERT_EQ(grabber.readLine(), "grabbed\n");

    app = std::make_unique<MervaneProcess>();
    // The counts below don't wait, so they rely on the toggle's lines being in the log before this
    // one.
    ASSERT_TRUE(MervaneProcess::waitForLog("  global shortcut pause Ctrl+Alt+P: bound", kLaunchTimeout));
    EXPECT_EQ(MervaneProcess::logCount("  global shortcut toggle Ctrl+Alt+R: not bound"), 1);
    EXPECT_EQ(MervaneProcess::logCount("  message: Ctrl+Alt+R is held by another program, so it does not reach "
                                       "Mervane. Choose other keys for toggleShortcut in the settings file."),
              1);
    // The keys go to the program that holds them: no take starts.
    focusWindow(chatgpt->window());
    pressKeys("ctrl+alt+r");
    // An absence can't be waited for, so a wrong reaction gets 2 s to show in the log.
    testenv::spin(2s);
    EXPECT_EQ(MervaneProcess::logCount("  global shortcut toggle pressed"), 0);
    grabber.closeWriteChannel();
    grabber.waitForFinished(3000);
}

} // namespace
