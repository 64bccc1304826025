#pragma once

// The program and another application's window on a Wayland desktop, for
// the takes of WaylandCaptureTest.cpp and the global shortcuts of
// WaylandShortcutTest.cpp.

#include "integration/MervaneProcess.h"
#include "platform/core/Log.h"
#include "recorder/Settings.h"
#include "sources/SourceID.h"
#include "support/MovieProbe.h"
#include "support/TestEnvironment.h"
#include "ui/GlobalShortcutKeys.h"
#include "wayland/WaylandDesktop.h"
#include "wayland/WaylandWindow.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>

namespace waylandtest {

class WaylandCaptureTest : public testing::Test {
protected:
    void SetUp() override
    {
        if (qEnvironmentVariable("XDG_SESSION_TYPE") != "wayland" || qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
            GTEST_SKIP() << "needs a Wayland desktop: MERVANE_SESSION=gnome, kde or sway scripts/headless-session";
        // GNOME 43's portal backend crashes when a program quits after taking
        // back a dialog it asked for; started again here, as a desktop that
        // has been in use for a while would have it, so that the dialog of
        // this test is not slowed by its start.
        gnomePortalProcess();
        QDir().mkpath(platform::Paths::logsFolder());
        QFile::remove(Log::url());
        QDir(platform::Paths::recordingsFolder()).removeRecursively();
        // Each test starts with no choice of the desktop's dialog remembered.
        Settings settings;
        for (const char* source : {"screen", "ChatGPT"})
            settings.setString(QString("screenCastToken/") + source, QString());
        // The program asks for no global shortcuts but in the tests of them:
        // GNOME 48 would ask the user for them in a dialog at every launch.
        settings.setString(GlobalShortcutKeys::kToggleSetting, "");
        settings.setString(GlobalShortcutKeys::kPauseSetting, "");
        installDesktopEntry();
    }

    // The program's desktop entry in the session's own data folder (the first
    // of XDG_DATA_DIRS), as installing it would put one where the desktop
    // looks: the portal gives the program its id only with one.
    static void installDesktopEntry()
    {
        const QString folder = qEnvironmentVariable("XDG_DATA_DIRS").section(':', 0, 0) + "/applications";
        QFile entry(folder + "/" MERVANE_APP_ID ".desktop");
        ASSERT_TRUE(entry.open(QIODevice::WriteOnly | QIODevice::Truncate));
        entry.write("[Desktop Entry]\nType=Application\nName=Mervane\nExec=\"" + MervaneProcess::program().toUtf8() +
                    "\"\nIcon=" MERVANE_APP_ID "\nTerminal=false\n");
    }

    // The default keys for the global shortcuts, which the tests of them bind.
    static void askForGlobalShortcuts()
    {
        Settings settings;
        settings.setString(GlobalShortcutKeys::kToggleSetting, GlobalShortcutKeys::kToggleDefault);
        settings.setString(GlobalShortcutKeys::kPauseSetting, GlobalShortcutKeys::kPauseDefault);
    }

    // Answers GNOME 48's dialog asking for the global shortcuts, once it asks
    // (KDE Plasma binds them without asking).
    static void answerTheShortcutsDialog(bool add)
    {
        if (currentDesktop() != Desktop::gnome)
            return;
        ASSERT_TRUE(MervaneProcess::waitForLog("global shortcuts: the desktop's portal offers them", kLaunchTimeout));
        testenv::spin(kDialogTimeout / 2);
        ASSERT_TRUE(desktopInput({add ? places().addShortcutsButton : places().cancelShortcutsButton}));
    }

    // Another application's 800x600 window "ChatGPT" (a native Wayland client,
    // or with "xcb" an X11 client; `options` for wayland_window), then the
    // program with `source` chosen, whose window opens beside it.
    void openDesktop(const QString& platform, const QString& source, const QStringList& options = {})
    {
        chatgpt_ = std::make_unique<WaylandWindow>(platform, options);
        ASSERT_TRUE(chatgpt_->ready());
        source_ = source;
        Settings().setString("source", source);
        app_ = std::make_unique<MervaneProcess>();
        ASSERT_TRUE(MervaneProcess::waitForLog("  launch ", kLaunchTimeout));
        testenv::spin(3s); // the window is mapped and drawn
    }

    void pressRecord() { ASSERT_TRUE(desktopInput({places().recordButton})); }

    // Answers the portal's dialog with the entry to pick (sway's chooser
    // answers by itself).
    void chooseFirstEntry() const
    {
        if (currentDesktop() == Desktop::sway)
            return;
        testenv::spin(kDialogTimeout / 2);
        const QString entry = SourceID::isScreenPart(source_) ? places().screenEntry : places().windowEntry;
        ASSERT_TRUE(desktopInput(entry.isEmpty() ? QStringList{places().shareButton}
                                                 : QStringList{entry, places().shareButton}));
    }

    // Record, answered in the portal's dialog with the entry to pick.
    void recordChoosingFirstEntry()
    {
        pressRecord();
        chooseFirstEntry();
    }

    // Cancels the portal's dialog Record shows; sway's chooser is told to
    // decline beforehand.
    void recordCancellingTheDialog()
    {
        const QString declines = qEnvironmentVariable("XDG_RUNTIME_DIR") + "/screencast-declines";
        if (currentDesktop() == Desktop::sway) {
            QFile file(declines);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        }
        pressRecord();
        if (currentDesktop() == Desktop::sway) {
            ASSERT_TRUE(MervaneProcess::waitForLog("  message: Screen sharing was cancelled", kStartTimeout));
            QFile::remove(declines);
            return;
        }
        testenv::spin(kDialogTimeout / 2);
        // KDE's dialog has the keyboard once shown, and takes Escape for
        // Cancel; where its Cancel button is moved between Plasma versions.
        ASSERT_TRUE(desktopInput({currentDesktop() == Desktop::kde ? kEscape : places().cancelButton}));
    }

    // Waits for the take's start (the n-th `recordingMessage`), lets it record.
    void recordAfterStart(const QString& recordingMessage, int n = 1)
    {
        ASSERT_TRUE(MervaneProcess::waitForLogCount(recordingMessage, n, kStartTimeout));
        testenv::spin(kTakeLength);
    }

    void stopAndSave()
    {
        const int saved = MervaneProcess::logCount("  message: Saved Mervane ");
        pressRecord();
        ASSERT_TRUE(MervaneProcess::waitForLogCount("  message: Saved Mervane ", saved + 1, kSaveTimeout));
    }

    // One saved movie of the 800-pixel-wide XWayland window, recorded through
    // X11 with no portal stream, as long as the take. The still window's
    // picture lasts the take, though sway's XWayland reports no change after
    // its first drawing.
    void expectOneTakeOfTheXWaylandWindow()
    {
        EXPECT_EQ(MervaneProcess::logCount("portal shares"), 0);
        ASSERT_EQ(savedMovies().size(), 1);
        const QList<movieprobe::Stream> streams = movieprobe::streams(moviePath(savedMovies().first()));
        ASSERT_FALSE(streams.isEmpty());
        // The window's own width: KWin 5.27 draws its title bar (no side
        // borders) in the frame window above it, KWin 6 outside the X server.
        EXPECT_EQ(streams.first().width, 800);
        EXPECT_GT(streams.first().durationSeconds, 2.0);
    }

    // One saved movie, of the whole 1920x1080 screen and not black: the
    // other application's blocks are in it.
    static void expectOneMovieOfTheScreen()
    {
        ASSERT_EQ(savedMovies().size(), 1);
        const QString movie = moviePath(savedMovies().first());
        const QList<movieprobe::Stream> streams = movieprobe::streams(movie);
        ASSERT_FALSE(streams.isEmpty());
        EXPECT_EQ(streams.first().width, 1920);
        EXPECT_EQ(streams.first().height, 1080);
        EXPECT_GT(streams.first().durationSeconds, 2.0);
        const QImage picture = movieprobe::picture(movie, 1.5);
        EXPECT_GT(shareOf(picture, qRgb(0xff, 0, 0)), 0.02);
        EXPECT_GT(shareOf(picture, qRgb(0, 0xff, 0)), 0.02);
        EXPECT_LT(shareOf(picture, qRgb(0, 0, 0)), 0.5);
    }

    // The one saved movie holds the window's application (its tone of
    // kApplicationHz) and not the other program (kOtherProgramHz).
    static void expectTheApplicationHeardAlone()
    {
        ASSERT_EQ(savedMovies().size(), 1);
        const std::vector<float> sound = movieprobe::audio(moviePath(savedMovies().first()), 0);
        const double seconds = movieprobe::seconds(sound);
        ASSERT_GT(seconds, 5.0);
        const double application = movieprobe::toneLevel(sound, kApplicationHz, seconds - 2.5, seconds - 0.5);
        const double other = movieprobe::toneLevel(sound, kOtherProgramHz, seconds - 2.5, seconds - 0.5);
        std::printf("window take: the application's tone %.3f, the other program's %.4f\n", application, other);
        EXPECT_GT(application, kHeardLevel);
        EXPECT_LT(other, kUnheardLevel);
    }

    std::unique_ptr<WaylandWindow> chatgpt_;
    std::unique_ptr<MervaneProcess> app_;
    QString source_; // the program's source, as openDesktop chose it
};

} // namespace waylandtest
