/*
 * Checks the program's shell from outside: what the tray icon and the windows show, and when the
 * program may end. Table-driven suites first feed plain values to StatusButtonLook and
 * WindowPlacement, with no window involved. The AppShellTest cases then launch the delegate, put
 * the recorder into a state through its sink, turn the event loop where the delegate needs time to
 * react, and read the result from widgets, from the log or from `terminations`, the fixture's
 * count of program ends.
 */
#include "recorder/Recorder.h"
#include "recorder/Settings.h"
#include "support/DelegateTest.h"
#include "support/RecorderReports.h"
#include "support/TestEnvironment.h"
#include "ui/AppDelegate.h"
#include "ui/MainWindow.h"
#include "ui/PreferencesWindow.h"
#include "ui/RecorderView.h"
#include "ui/StatusButtonLook.h"
#include "ui/WindowPlacement.h"

#include <QApplication>
#include <QMenuBar>
#include <QRegularExpression>
#include <QMessageBox>
#include <QScreen>
#include <QSystemTrayIcon>

#include <gtest/gtest.h>

using namespace std::chrono_literals;
using State = Recorder::State;

// Test lists show a recorder state by its word.
static void PrintTo(Recorder::State state, std::ostream* os)
{
    *os << Recorder::stateName(state).toStdString();
}

namespace {

// --- the tray icon's look ---------------------------------------------------------

struct ButtonCase {
    State state;
    StatusButtonLook expected;
    // The title without its leading space, a line break, then the tooltip; just the tooltip when
    // the title is empty.
    const char* trayToolTip;
    bool paused = false;
};

void PrintTo(const ButtonCase& c, std::ostream* os)
{
    *os << Recorder::stateName(c.state).toStdString();
}

class StatusButton : public testing::TestWithParam<ButtonCase> {};

TEST_P(StatusButton, FollowsTheState)
{
    const ButtonCase& c = GetParam();
    // 65.7 s is 1 min 5.7 s and the table expects 1:05: the fraction is cut, not rounded up to
    // 1:06. Each case gets the same app name and time, which shows that idle, starting and saving
    // leave them out.
    const StatusButtonLook got = StatusButtonLook::forState(c.state, "ChatGPT", 65.7, c.paused);
    EXPECT_EQ(got.symbol, c.expected.symbol);
    EXPECT_EQ(got.tintRed, c.expected.tintRed);
    EXPECT_EQ(got.title, c.expected.title);
    EXPECT_EQ(got.toolTip, c.expected.toolTip);
    EXPECT_EQ(got.monospacedDigits, c.expected.monospacedDigits);
    EXPECT_EQ(got.trayToolTip(), c.trayToolTip);
}

INSTANTIATE_TEST_SUITE_P(
    States, StatusButton,
    testing::Values(ButtonCase{State::idle,
                               {"record.circle", false, "", "Mervane · click for options", false},
                               "Mervane · click for options"},
                    ButtonCase{State::starting, {"ellipsis.circle", false, "", "Starting…", false}, "Starting…"},
                    ButtonCase{
                        State::recording,
                        {"record.circle.fill", true, " Recording ChatGPT… 1:05", "Recording · click for options", true},
                        "Recording ChatGPT… 1:05\nRecording · click for options"},
                    // Paused: not the red recording icon, and the time stands.
                    ButtonCase{State::recording,
                               {"pause.fill", false, " Paused ChatGPT 1:05", "Paused · click for options", true},
                               "Paused ChatGPT 1:05\nPaused · click for options",
                               true},
                    ButtonCase{State::saving, {"ellipsis.circle", false, "", "Saving…", false}, "Saving…"}));

// --- window placement -----------------------------------------------------------------

struct PlaceCase {
    const char* name;
    QString stored;
    QList<QRect> screens;
    std::optional<QPoint> expected;
};

void PrintTo(const PlaceCase& c, std::ostream* os)
{
    *os << c.name;
}

class Placement : public testing::TestWithParam<PlaceCase> {};

TEST_P(Placement, KeepsTheStoredOriginOnlyWhereAScreenShowsIt)
{
    const PlaceCase& c = GetParam();
    // The size is the window's launch size; with the stored origin it gives the rectangle that has
    // to overlap a screen.
    EXPECT_EQ(WindowPlacement::place(c.stored, QSize(480, 740), c.screens), c.expected);
}

const QRect kLaptop(0, 0, 1440, 876);
// Covers x -1920 to -1, so it ends just where the laptop's screen begins at 0, and its top lies
// 200 pixels higher.
const QRect kLeftMonitor(-1920, -200, 1920, 1050);

// At (1300, 700) the window still shares 140 by 176 pixels with the laptop's screen (1440 - 1300,
// 876 - 700), which is enough. At x = 1440 it starts one past the last column, 1439, and shares
// none. At (-1500, -100) it spans x -1500 to -1021, which only the left monitor shows, so the
// origin is dropped once that monitor is gone.
INSTANTIATE_TEST_SUITE_P(
    Layouts, Placement,
    testing::Values(PlaceCase{"on the only screen", "{100, 50}", {kLaptop}, QPoint(100, 50)},
                    PlaceCase{"partly on screen", "{1300, 700}", {kLaptop}, QPoint(1300, 700)},
                    PlaceCase{"on a second screen left of the first",
                              "{-1500, -100}",
                              {kLaptop, kLeftMonitor},
                              QPoint(-1500, -100)},
                    PlaceCase{"that screen was removed", "{-1500, -100}", {kLaptop}, std::nullopt},
                    PlaceCase{"off every screen", "{5000, 5000}", {kLaptop, kLeftMonitor}, std::nullopt},
                    PlaceCase{"just touching no screen", "{1440, 0}", {kLaptop}, std::nullopt},
                    PlaceCase{"not a point string reads as (0, 0)", "hello", {kLaptop}, QPoint(0, 0)},
                    PlaceCase{"fractions round", "{100.6, 49.5}", {kLaptop}, QPoint(101, 50)}));

TEST(PointString, WritesTheShortestFormAndReadsItBack)
{
    EXPECT_EQ(WindowPlacement::pointString(QPointF(120, -35)), "{120, -35}");
    EXPECT_EQ(WindowPlacement::pointString(QPointF(0.5, 1e3)), "{0.5, 1000}");
    // Text that is empty, unclosed, without braces, not numeric or without a comma is no error: it
    // reads as the zero point, which is how "hello" above ends up at (0, 0) on the laptop's
    // screen.
    for (const char* bad : {"", "{1, 2", "1, 2", "{a, b}", "{1 2}"})
        EXPECT_EQ(WindowPlacement::parsePoint(bad), QPointF(0, 0)) << bad;
    EXPECT_EQ(WindowPlacement::parsePoint(" {-12.5,7} "), QPointF(-12.5, 7));
}

// --- the shell itself -------------------------------------------------------------------

class AppShellTest : public DelegateTest {};

TEST_F(AppShellTest, LaunchShowsTheWindowWithItsMenusAndTheTrayIconFollowsTheRecorder)
{
    launch();
    MainWindow* window = delegate.window();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->windowTitle(), "Mervane");
    EXPECT_EQ(window->size(), QSize(480, 740));
    EXPECT_NE(qobject_cast<RecorderView*>(window->centralWidget()), nullptr);
    EXPECT_GE(window->minimumSizeHint().width(), 380);
    EXPECT_TRUE(rec().previewActive());

    // Each entry becomes one string of menu, item and shortcut, so a moved, renamed or rebound
    // item fails the one comparison below.
    QStringList menu;
    for (QAction* top : window->menuBar()->actions())
        for (QAction* a : top->menu()->actions())
            menu << top->text() + " > " + (a->isSeparator() ? "----" : a->text()) +
                        (a->shortcut().isEmpty() ? "" : " " + a->shortcut().toString());
    EXPECT_EQ(menu, (QStringList{"Mervane > About Mervane", "Mervane > ----", "Mervane > Hide Mervane Ctrl+H",
                                 "Mervane > Quit Mervane Ctrl+Q", "Mervane > ----",
                                 "Mervane > Area of the Screen\u2026", "Mervane > ----", "Mervane > Preferences… Ctrl+,",
                                 "Window > Mervane Ctrl+0", "Window > Minimize Ctrl+M",
                                 "Window > Close Ctrl+W"}));

    EXPECT_EQ(delegate.buttonLook().symbol, "record.circle");
    // The name goes in before the state, so that it is there when the delegate reacts to the
    // recording.
    reports(rec()).setRecordingNames(QString(), "ChatGPT");
    reports(rec()).setState(State::recording);
    reports(rec()).setElapsed(65);
    testenv::spin(20ms);
    EXPECT_EQ(delegate.buttonLook().title, " Recording ChatGPT… 1:05");
    EXPECT_EQ(delegate.statusItem()->toolTip(), "Recording ChatGPT… 1:05\nRecording · click for options");
}

// Finds an item by its exact text and gives null when nothing matches. Callers trigger the result
// without a check, so an item renamed in the menus has to be renamed in them too.
QAction* menuItem(MainWindow& window, const QString& menu, const QString& item)
{
    for (QAction* top : window.menuBar()->actions())
        if (top->text() == menu)
            for (QAction* a : top->menu()->actions())
                if (a->text() == item)
                    return a;
    return nullptr;
}

TEST_F(AppShellTest, MainMenuHidesShowsQuitsAndShowsTheAboutPanel)
{
    launch();
    MainWindow& window = *delegate.window();
    menuItem(window, "Mervane", "Hide Mervane")->trigger();
    EXPECT_FALSE(window.isVisible());
    menuItem(window, "Window", "Mervane")->trigger();
    EXPECT_TRUE(window.isVisible());

    menuItem(window, "Mervane", "About Mervane")->trigger();
    // The panel is looked up among the application's top-level widgets; the visibility check skips
    // a closed box that still exists.
    QMessageBox* about = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible())
            about = box;
    ASSERT_NE(about, nullptr);
    EXPECT_EQ(about->windowTitle(), "About Mervane");
    EXPECT_TRUE(about->text().contains("Mervane"));
    EXPECT_TRUE(about->text().contains("Version " + QCoreApplication::applicationVersion()));
    about->close();

    // Under the fixture a quit raises the count instead of ending the process, so the test can go
    // on and read it.
    menuItem(window, "Mervane", "Quit Mervane")->trigger();
    EXPECT_EQ(terminations, 1);
}

TEST_F(AppShellTest, PreferencesFromTheMainMenuAndTheTrayOpenTheOneWindowAgainAfterClosing)
{
    launch();
    EXPECT_EQ(delegate.preferences(), nullptr); // made when first asked for
    menuItem(*delegate.window(), "Mervane", "Preferences…")->trigger();
    PreferencesWindow* preferences = delegate.preferences();
    ASSERT_NE(preferences, nullptr);
    EXPECT_TRUE(preferences->isVisible());
    EXPECT_EQ(preferences->windowTitle(), "Mervane Preferences");
    preferences->close();
    EXPECT_FALSE(preferences->isVisible());

    // The tray menu is refreshed by hand here, because no click opens it, before its entries are
    // read.
    delegate.menuNeedsUpdate(delegate.statusMenu());
    QAction* fromTray = delegate.statusMenu()->actions().last();
    ASSERT_EQ(fromTray->text(), "Preferences…");
    fromTray->trigger();
    // The same pointer: closing only hid the window, and it is shown again, not made anew.
    EXPECT_EQ(delegate.preferences(), preferences);
    EXPECT_TRUE(preferences->isVisible());
}

TEST_F(AppShellTest, ClosingKeepsTheWindowAndShowingBringsTheSameOneBack)
{
    launch();
    MainWindow* window = delegate.window();
    window->close();
    EXPECT_FALSE(window->isVisible());
    EXPECT_FALSE(rec().previewActive());
    delegate.applicationShouldHandleReopen();
    EXPECT_EQ(delegate.window(), window);
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(testenv::logLines().filter("  dock click (state=idle)").size() == 1);
}

TEST_F(AppShellTest, TheWindowOpensWhereItWasMovedToAndCentredWhenThatPlaceIsGone)
{
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    // Half the launch size back from the middle: on a free area of 1440 by 876 at (0, 0) the
    // centre is (719, 437), which puts the window at (479, 67).
    const QPoint centred = area.center() - QPoint(480 / 2, 740 / 2);
    launch();
    MainWindow* window = delegate.window();
    // First launch: centred.
    EXPECT_EQ(window->pos(), centred);
    window->move(area.topLeft() + QPoint(30, 20));
    // Gives the move time to be handled, so that the new origin is in the settings before they are
    // read.
    testenv::spin(20ms);
    EXPECT_EQ(Settings().string("windowOrigin", {}), WindowPlacement::pointString(area.topLeft() + QPoint(30, 20)));

    {
        // A second delegate plays the next launch and takes its place from the stored settings;
        // the block ends it before the stored origin is changed below.
        AppDelegate next;
        next.applicationDidFinishLaunching({});
        EXPECT_EQ(next.window()->pos(), area.topLeft() + QPoint(30, 20));
    }
    Settings().setString("windowOrigin", "{90000, 90000}");
    AppDelegate elsewhere;
    elsewhere.applicationDidFinishLaunching({});
    EXPECT_EQ(elsewhere.window()->pos(), centred);
}

TEST_F(AppShellTest, ReopenWhileRecordingStopsInsteadOfShowingTheWindow)
{
    launch();
    // Hidden beforehand, so that a reopen that showed the window would be noticed.
    delegate.window()->close();
    reports(rec()).setState(State::recording);
    delegate.applicationShouldHandleReopen();
    EXPECT_FALSE(delegate.window()->isVisible());
    EXPECT_EQ(testenv::logLines().filter("  dock click (state=recording)").size(), 1);
}

TEST_F(AppShellTest, QuitWhileIdleEndsAtOnceAndAQuitEventTakesTheSameRoad)
{
    launch();
    delegate.applicationShouldTerminate("test");
    EXPECT_EQ(terminations, 1);
    QEvent quit(QEvent::Quit);
    // sendEvent delivers at once, so the count can be read without turning the event loop.
    QCoreApplication::sendEvent(qApp, &quit);
    EXPECT_EQ(terminations, 2);
    EXPECT_EQ(testenv::logLines().filter("  quit requested (quit event, state=idle)").size(), 1);
}

// WithParamInterface, not TestWithParam: the fixture already derives from testing::Test, and a
// second such base would be ambiguous.
class QuitWhileBusy : public AppShellTest, public testing::WithParamInterface<State> {};

TEST_P(QuitWhileBusy, WaitsUntilTheRecorderIsIdle)
{
    launch();
    reports(rec()).setState(GetParam());
    delegate.applicationShouldTerminate("test");
    delegate.applicationShouldTerminate("again"); // answered by the first
    EXPECT_TRUE(delegate.quitPending());
    testenv::spin(50ms);
    EXPECT_EQ(terminations, 0);
    reports(rec()).setElapsed(3); // another change does not end the wait
    testenv::spin(50ms);
    EXPECT_EQ(terminations, 0);
    reports(rec()).setState(State::idle);
    ASSERT_TRUE(testenv::waitUntil([&] { return terminations == 1; }, 2s));
    // Time for a second end to show up: two requests were made and only one may count.
    testenv::spin(50ms);
    EXPECT_EQ(terminations, 1);
}

INSTANTIATE_TEST_SUITE_P(States, QuitWhileBusy, testing::Values(State::starting, State::saving),
                         [](const auto& info) { return Recorder::stateName(info.param).toStdString(); });

TEST_F(AppShellTest, AStartThatBecomesARecordingWhileAQuitWaitsIsStoppedThenTheProgramEnds)
{
    launch();
    reports(rec()).setState(State::starting);
    delegate.applicationShouldTerminate("signal SIGINT");
    testenv::spin(50ms);
    EXPECT_EQ(terminations, 0);
    // A recording does not end by itself as saving does, so the waiting quit has to stop it and
    // not just wait for idle.
    reports(rec()).setState(State::recording);
    // The recorder's stop returns at once here (no capture runs), so the quit follows.
    ASSERT_TRUE(testenv::waitUntil([&] { return terminations == 1; }, 2s));
    testenv::spin(50ms);
    EXPECT_EQ(terminations, 1);
}

TEST_F(AppShellTest, QuitWhileRecordingStopsFirst)
{
    launch();
    reports(rec()).setState(State::recording);
    delegate.applicationShouldTerminate("signal SIGTERM");
    // The recorder's stop returns at once here (no capture runs), so the quit follows.
    ASSERT_TRUE(testenv::waitUntil([&] { return terminations == 1; }, 2s));
    EXPECT_EQ(testenv::logLines().filter("  quit requested (signal SIGTERM, state=recording)").size(), 1);
}

} // namespace

namespace {

// Every text a person can read in a widget tree: titles, labels, button texts
// and tooltips.
QStringList shownTexts(const QWidget& root)
{
    // findChildren does not return the root itself, so its own texts start the list.
    QStringList texts{root.windowTitle(), root.toolTip()};
    for (const QWidget* w : root.findChildren<QWidget*>()) {
        texts << w->toolTip() << w->windowTitle();
        // Read by property name, so labels, buttons and other widgets with a text need no cast; a
        // widget without that property gives an invalid value, which the check leaves out.
        const QVariant text = w->property("text");
        if (text.canConvert<QString>())
            texts << text.toString();
        for (const QAction* a : w->actions())
            texts << a->text() << a->toolTip();
    }
    return texts;
}

QStringList menuTexts(QMenu& menu)
{
    QStringList texts;
    for (QAction* a : menu.actions()) {
        // NativeText writes a shortcut the way the platform does, so a foreign key symbol would
        // show up here.
        texts << a->text() << a->toolTip() << a->shortcut().toString(QKeySequence::NativeText);
        if (a->menu())
            texts += menuTexts(*a->menu());
    }
    return texts;
}

} // namespace

// The window, its menus and the tray menu speak of this desktop's keys and
// programs, in every state a person sees them in.
TEST_F(AppShellTest, NoTextNamesAnotherPlatformsKeysOrPrograms)
{
    launch();
    // The word boundaries keep "Mac" from matching inside longer words such as "Machine"; the
    // other names match anywhere.
    const QRegularExpression foreign(R"(\bMac\b|⌘|QuickTime|Finder|System Settings)");
    reports(rec()).setLastFile(QString("/v/Mervane x.mp4"));
    rec().setMessage("Saved Mervane x.mp4 (0:05)");
    for (const State state : {State::idle, State::recording}) {
        reports(rec()).setState(state);
        testenv::spin(20ms);
        QStringList texts = shownTexts(*delegate.window());
        for (QAction* top : delegate.window()->menuBar()->actions())
            texts += menuTexts(*top->menu());
        // Refreshed in each pass, so that the entries belong to the state just reported.
        delegate.menuNeedsUpdate(delegate.statusMenu());
        texts += menuTexts(*delegate.statusMenu());
        texts << delegate.statusItem()->toolTip();
        for (const QString& text : texts)
            EXPECT_FALSE(text.contains(foreign)) << Recorder::stateName(state).toStdString() << ": " << text.toStdString();
    }
}
