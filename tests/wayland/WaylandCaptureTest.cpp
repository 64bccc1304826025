// Takes on a Wayland desktop (MERVANE_SESSION=gnome, kde or sway
// scripts/headless-session): the real program under a headless GNOME Shell,
// KWin or sway, the screen and native windows shared through the ScreenCast
// portal over PipeWire, the portal's own dialog answered with the desktop's
// pointer and keyboard, X11 clients under XWayland recorded through the X11
// path. sway's portal (xdg-desktop-portal-wlr 0.7) shares whole outputs only,
// chosen by its output chooser instead of a dialog: the tests of windows
// picked in a dialog are skipped there. KWin 5.27 here composites in software
// (no DRM render node for OpenGL) and crashes as soon as it streams a
// screen or window picture: on KDE the tests that need the portal's stream
// are skipped, the rest (its dialog cancelled, XWayland windows, the next
// launch) run.

#include "wayland/WaylandCaptureTest.h"
#include "wayland/OtherProgramTone.h"

#include <QDir>
#include <QElapsedTimer>

using namespace waylandtest;

namespace {

TEST_F(WaylandCaptureTest, EntireScreenIsRecordedThroughThePortal)
{
    SKIP_WITHOUT_PORTAL_STREAMS();
    openDesktop("wayland", "screen");
    const OtherProgramTone tone(kOtherProgramHz);
    recordChoosingFirstEntry();
    recordAfterStart("  message: Recording Entire Screen");
    stopAndSave();

    ASSERT_NO_FATAL_FAILURE(expectOneMovieOfTheScreen());
    // The portal's token is kept for the next take of the screen.
    EXPECT_FALSE(Settings().string("screenCastToken/screen", "").isEmpty());
    // All playback is heard with the screen.
    const std::vector<float> sound = movieprobe::audio(moviePath(savedMovies().first()), 0);
    EXPECT_GT(movieprobe::toneLevelInBlocks(sound, kOtherProgramHz, 2.0, 3.0), kHeardLevel);
}

TEST_F(WaylandCaptureTest, APausedTakeOfTheScreenLeavesThePausedTimeOutOfTheMovie)
{
    SKIP_WITHOUT_PORTAL_STREAMS();
    openDesktop("wayland", "screen");
    recordChoosingFirstEntry();
    ASSERT_TRUE(MervaneProcess::waitForLog("  message: Recording Entire Screen", kStartTimeout));
    QElapsedTimer wall;
    wall.start();
    testenv::spin(kTakeLength);
    ASSERT_EQ(app_->launchWith({"--pause"}, kAnswerTimeout).value_or(MervaneProcess::Launch{}).exitCode, 0);
    {
        // Heard by the desktop while the take is paused, and only then.
        const OtherProgramTone whilePaused(kOtherProgramHz);
        testenv::spin(kPausedLength);
    }
    ASSERT_EQ(app_->launchWith({"--resume"}, kAnswerTimeout).value_or(MervaneProcess::Launch{}).exitCode, 0);
    testenv::spin(kTakeLength);
    ASSERT_EQ(app_->launchWith({"--stop"}, kAnswerTimeout).value_or(MervaneProcess::Launch{}).exitCode, 0);
    const double untilStop = double(wall.elapsed()) / 1000;
    ASSERT_TRUE(MervaneProcess::waitForLog("  message: Saved Mervane ", kSaveTimeout));

    ASSERT_NO_FATAL_FAILURE(expectOneMovieOfTheScreen());
    // The take's time line holds the recorded stretches and not the paused
    // one: the closing words come after both stretches, but well before the
    // time the take ran for, and the movie ends with them.
    const double stretch = std::chrono::duration<double>(kTakeLength).count();
    const double paused = std::chrono::duration<double>(kPausedLength).count();
    const double closing = testenv::loggedSeconds(R"(closing announcement at ([\d.]+) s)");
    EXPECT_GT(closing, 2 * stretch - kCommandLatencySeconds);
    EXPECT_LT(closing, untilStop - paused + kCommandLatencySeconds) << "the take ran " << untilStop << " s";
    const QString movie = moviePath(savedMovies().first());
    EXPECT_LT(movieprobe::durationSeconds(movie), closing + paused);
    const std::vector<float> sound = movieprobe::audio(movie, 0);
    EXPECT_LT(movieprobe::toneLevel(sound, kOtherProgramHz, 0, movieprobe::seconds(sound)), kUnheardLevel)
        << "what was played while paused";
}

TEST_F(WaylandCaptureTest, CtrlRRecordsTheEntireScreenFromTheKeyboard)
{
    SKIP_WITHOUT_PORTAL_STREAMS();
    // The program's window is the active one after its launch; the keys go to it.
    openDesktop("wayland", "screen");
    ASSERT_TRUE(desktopInput({kCtrlR}));
    chooseFirstEntry();
    recordAfterStart("  message: Recording Entire Screen");
    const int saved = MervaneProcess::logCount("  message: Saved Mervane ");
    ASSERT_TRUE(desktopInput({kCtrlR}));
    ASSERT_TRUE(MervaneProcess::waitForLogCount("  message: Saved Mervane ", saved + 1, kSaveTimeout));

    ASSERT_NO_FATAL_FAILURE(expectOneMovieOfTheScreen());
}

TEST_F(WaylandCaptureTest, AsANativeClientWithoutATrayTheNextLaunchBringsTheWindowBack)
{
    openDesktop("wayland", "ChatGPT");
    EXPECT_EQ(MervaneProcess::logCount("desktop: wayland, no tray"), 1);

    // Closed with Ctrl+W, the window is gone: Record is not under the pointer.
    ASSERT_TRUE(desktopInput({kCtrlW}));
    pressRecord();
    testenv::spin(kDialogTimeout / 5);
    EXPECT_EQ(MervaneProcess::logCount("start: source="), 0);

    // The next launch hands over to the running program, which shows it again.
    EXPECT_EQ(app_->launchAgain(kLaunchTimeout), 0);
    EXPECT_TRUE(MervaneProcess::waitForLog("dock click (state=idle)", kLaunchTimeout));
    EXPECT_TRUE(app_->running());
}

TEST_F(WaylandCaptureTest, WindowPickedInTheDialogIsRestoredWithoutItNextTime)
{
    SKIP_WITHOUT_WINDOW_DIALOG();
    SKIP_WITHOUT_PORTAL_STREAMS();
    openDesktop("wayland", "ChatGPT");

    // The desktop's dialog, answered with the ChatGPT window.
    recordChoosingFirstEntry();
    recordAfterStart("  message: Recording ChatGPT");
    stopAndSave();
    const QString firstToken = Settings().string("screenCastToken/ChatGPT", "");
    EXPECT_FALSE(firstToken.isEmpty());

    // The next take starts at once, from the token, with nobody answering.
    pressRecord();
    recordAfterStart("  message: Recording ChatGPT", 2);
    EXPECT_EQ(MervaneProcess::logCount("(restored)"), 1);
    stopAndSave();
    // The desktop hands out a new token at every start; the newest is kept.
    EXPECT_FALSE(Settings().string("screenCastToken/ChatGPT", "").isEmpty());

    ASSERT_EQ(savedMovies().size(), 2);
    for (const QString& movie : savedMovies()) {
        const QList<movieprobe::Stream> streams = movieprobe::streams(moviePath(movie));
        ASSERT_FALSE(streams.isEmpty());
        // The window alone: about its own size, its blocks filling the picture.
        EXPECT_LT(streams.first().width, 1000) << movie.toStdString();
        EXPECT_GT(streams.first().durationSeconds, 2.0) << movie.toStdString();
        const QImage picture = movieprobe::picture(moviePath(movie), 1.5);
        EXPECT_GT(shareOf(picture, qRgb(0xff, 0, 0)), 0.15) << movie.toStdString();
        EXPECT_GT(shareOf(picture, qRgb(0, 0, 0xff)), 0.15) << movie.toStdString();
    }
}

TEST_F(WaylandCaptureTest, PickedWindowIsHeardWithItsHelperProcessesButNotOtherPrograms)
{
    SKIP_WITHOUT_WINDOW_DIALOG();
    SKIP_WITHOUT_PORTAL_STREAMS();
    // The ChatGPT process plays from a helper child process; another program
    // plays at another pitch.
    openDesktop("wayland", "ChatGPT", {"--tone", QString::number(kApplicationHz)});
    const OtherProgramTone tone(kOtherProgramHz);
    recordChoosingFirstEntry();
    recordAfterStart("  message: Recording ChatGPT");
    testenv::spin(kTakeLength); // past the opening words
    stopAndSave();
    expectTheApplicationHeardAlone();
}

TEST_F(WaylandCaptureTest, XWaylandWindowIsHeardWithItsHelperProcessesButNotOtherPrograms)
{
    openDesktop("xcb", "ChatGPT", {"--tone", QString::number(kApplicationHz)});
    const OtherProgramTone tone(kOtherProgramHz);
    pressRecord();
    recordAfterStart("  message: Recording ChatGPT");
    testenv::spin(kTakeLength); // past the opening words
    stopAndSave();
    expectTheApplicationHeardAlone();
}

TEST_F(WaylandCaptureTest, PreviewShowsNoDialogAndRestoresTheLastChoice)
{
    SKIP_WITHOUT_WINDOW_DIALOG();
    SKIP_WITHOUT_PORTAL_STREAMS();
    // No token yet: the preview says Record will ask, and asks the portal nothing.
    openDesktop("wayland", "ChatGPT");
    ASSERT_TRUE(MervaneProcess::waitForLog("preview: ChatGPT is shared only once chosen in the desktop's dialog",
                                           kDialogTimeout));
    testenv::spin(kTakeLength);
    EXPECT_EQ(portalSessions(), 0);
    EXPECT_EQ(MervaneProcess::logCount("portal shares"), 0);

    // Once chosen for a take, the preview restores that choice by itself,
    // without a dialog, and shows its pictures.
    recordChoosingFirstEntry();
    recordAfterStart("  message: Recording ChatGPT");
    stopAndSave();
    ASSERT_TRUE(
        MervaneProcess::waitForLog("preview: first picture of ChatGPT from its restored stream", kStartTimeout));
    EXPECT_GE(MervaneProcess::logCount("(restored, no dialog allowed)"), 1);
    EXPECT_EQ(MervaneProcess::logCount("no longer restores"), 0);
    EXPECT_GE(portalSessions(), 1); // the preview's stream stays open
}

TEST_F(WaylandCaptureTest, APreviewTokenThatNoLongerRestoresIsDroppedAndItsDialogClosed)
{
    SKIP_WITHOUT_WINDOW_DIALOG();
    SKIP_WITHOUT_PORTAL_STREAMS();
    // A token the desktop does not know (as one of a window since closed):
    // the desktop would ask, so the preview gives up at once and forgets it.
    Settings().setString("screenCastToken/ChatGPT", "0d2c7e5e-0000-4000-8000-000000000000");
    const uint portalProcess = gnomePortalProcess();
    ASSERT_NE(portalProcess, 0u);
    openDesktop("wayland", "ChatGPT");
    ASSERT_TRUE(MervaneProcess::waitForLog("no longer restores without a dialog", kStartTimeout));
    ASSERT_TRUE(MervaneProcess::waitForLog("preview: ChatGPT is shared only once chosen in the desktop's dialog",
                                           kDialogTimeout));
    EXPECT_EQ(Settings().string("screenCastToken/ChatGPT", "none"), "");
    EXPECT_EQ(portalSessions(), 0);
    EXPECT_EQ(MervaneProcess::logCount("portal shares"), 0);

    // The dialog it began to show is gone: Record's own dialog is the one
    // answered (a dialog left behind would sit over it and take the clicks).
    recordChoosingFirstEntry();
    recordAfterStart("  message: Recording ChatGPT");
    stopAndSave();
    EXPECT_EQ(savedMovies().size(), 1);
    // Taking the dialog back did not crash the desktop's portal.
    EXPECT_EQ(gnomePortalProcess(), portalProcess);
}

TEST_F(WaylandCaptureTest, ClosingTheSharedWindowSavesTheTakeWithANote)
{
    SKIP_WITHOUT_WINDOW_DIALOG();
    SKIP_WITHOUT_PORTAL_STREAMS();
    openDesktop("wayland", "ChatGPT");
    recordChoosingFirstEntry();
    recordAfterStart("  message: Recording ChatGPT");
    chatgpt_->close();
    ASSERT_TRUE(MervaneProcess::waitForLog(
        "  message: Recording stopped: The captured window was closed | Saved Mervane ", kSaveTimeout));
    ASSERT_EQ(savedMovies().size(), 1);
    EXPECT_GT(movieprobe::readableVideoSeconds(moviePath(savedMovies().first())), 2.0);
}

TEST_F(WaylandCaptureTest, CancellingTheDialogEndsTheStartWithoutFiles)
{
    // KDE's window list streams a thumbnail of each window; its screen list does not.
    openDesktop("wayland", hasWindowDialog() && currentDesktop() != Desktop::kde ? "ChatGPT" : "screen");
    ASSERT_NO_FATAL_FAILURE(recordCancellingTheDialog());
    ASSERT_TRUE(MervaneProcess::waitForLog("  message: Screen sharing was cancelled", kStartTimeout));
    EXPECT_TRUE(savedMovies().isEmpty());
    EXPECT_TRUE(QDir(platform::Paths::temporaryFolder()).entryList({"Mervane-*"}, QDir::Files).isEmpty());
    EXPECT_TRUE(app_->running());
}

TEST_F(WaylandCaptureTest, XWaylandWindowIsRecordedThroughX11WithoutDialog)
{
    openDesktop("xcb", "ChatGPT");
    pressRecord();
    recordAfterStart("  message: Recording ChatGPT");
    stopAndSave();
    ASSERT_NO_FATAL_FAILURE(expectOneTakeOfTheXWaylandWindow());
    // The window's own pixels, which XWayland's root window would not give.
    const QImage picture = movieprobe::picture(moviePath(savedMovies().first()), 1.5);
    EXPECT_GT(shareOf(picture, qRgb(0xff, 0, 0)), 0.15);
    EXPECT_GT(shareOf(picture, qRgb(0, 0xff, 0)), 0.15);
}

} // namespace
