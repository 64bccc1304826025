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

#include "integration/MervaneProcess.h"
#include "platform/core/Log.h"
#include "platform/desktop/Paths.h"
#include "recorder/Settings.h"
#include "support/MovieProbe.h"
#include "ui/GlobalShortcutKeys.h"
#include "support/TestEnvironment.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusInterface>
#include <QDBusMessage>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QKeySequence>
#include <QProcess>
#include <QRegularExpression>

#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {

constexpr auto kLaunchTimeout = 60s;
constexpr auto kDialogTimeout = 10s;
constexpr auto kStartTimeout = 30s;
constexpr auto kSaveTimeout = 60s;
constexpr auto kTakeLength = 3s;
constexpr auto kPausedLength = 6s;
constexpr auto kAnswerTimeout = 10s;
// A command from the command line reaches the take within this, and the
// closing words are placed within this of the stop.
constexpr double kCommandLatencySeconds = 1.5;

// Tones of the sound tests (amplitude 0.5 at the player) and the levels that
// count as heard and as not heard in the saved movie. The movie's one sound
// track also holds the session's test microphone, a 440 Hz sine: a window's
// tone of that pitch would add to it or cancel it, depending on their phases.
constexpr double kApplicationHz = 550;
constexpr double kOtherProgramHz = 1000;
constexpr double kHeardLevel = 0.1;
constexpr double kUnheardLevel = 0.01;

// The desktop the tests run in, as its session names it.
enum class Desktop { gnome, kde, sway, other };

Desktop currentDesktop()
{
    const QString name = qEnvironmentVariable("XDG_CURRENT_DESKTOP");
    if (name == "GNOME")
        return Desktop::gnome;
    if (name == "KDE")
        return Desktop::kde;
    if (name == "sway")
        return Desktop::sway;
    return Desktop::other;
}

// True when the desktop's portal lets a person pick a window in its dialog.
bool hasWindowDialog()
{
    return currentDesktop() != Desktop::sway;
}

#define SKIP_WITHOUT_WINDOW_DIALOG()                                                                                   \
    if (!hasWindowDialog())                                                                                            \
    GTEST_SKIP() << "sway's portal (xdg-desktop-portal-wlr 0.7) shares whole outputs only: no window to pick"

// KWin 5.27 streams pictures only when it composites with OpenGL; in software
// (QPainter) it crashes at the first picture of a stream, which the dialog's
// window thumbnails already ask for.
#define SKIP_WITHOUT_PORTAL_STREAMS()                                                                                  \
    if (currentDesktop() == Desktop::kde)                                                                              \
    GTEST_SKIP() << "KWin 5.27 crashes when it streams pictures without OpenGL, which this machine lacks"

// The major version of the GNOME Shell the tests run in (43, 48); 0 elsewhere.
int gnomeShellMajor()
{
    static const int major = [] {
        if (currentDesktop() != Desktop::gnome)
            return 0;
        QDBusInterface shell("org.gnome.Shell", "/org/gnome/Shell", "org.gnome.Shell");
        return shell.property("ShellVersion").toString().section('.', 0, 0).toInt();
    }();
    return major;
}

// True when the desktop's portal binds global shortcuts: KDE Plasma's, and
// GNOME's from 48 on (GNOME asks the user first, in its own dialog).
bool portalBindsGlobalShortcuts()
{
    return currentDesktop() == Desktop::kde || gnomeShellMajor() >= 48;
}

// Where things are on the 1920x1080 monitor of the headless desktop: the
// entry of the portal dialog's list to pick for a window and for the screen
// (its first on GNOME, none where it is chosen already; on KDE the screen
// after "New Virtual Output"), its
// Share and Cancel buttons; the program's Record button, its window placed
// beside an 800x600 window opened first (GNOME 48 and KWin centre both); a
// point of the other window alone; the Add and Cancel buttons of GNOME 48's
// dialog that asks for global shortcuts.
struct Places {
    QString windowEntry;
    QString screenEntry;
    QString shareButton;
    QString recordButton;
    QString cancelButton;
    QString otherWindow;
    QString addShortcutsButton = {};
    QString cancelShortcutsButton = {};
};

const Places& places()
{
    static const Places gnome43{"click:959,582", "click:959,582", "click:1171,429", "click:1075,868", "click:750,429",
                                ""};
    // GNOME 48 lists the one monitor chosen already: a click would unchoose it.
    static const Places gnome48{"click:756,496", "",  "click:1241,328", "click:833,873",
                                "click:680,328", "click:600,400", "click:1159,447", "click:770,447"};
    static const Places kde{"click:1112,515", "click:1112,515", "click:1150,787",
                            "click:833,856",  "click:1237,787", "click:580,260"};
    if (currentDesktop() == Desktop::kde)
        return kde;
    return gnomeShellMajor() >= 48 ? gnome48 : gnome43;
}

// Ctrl+R and Ctrl+W as X keysyms: Control_L, then the letter; Ctrl+Alt+R with Alt_L.
const QString kCtrlR = "key:0xffe3+0x72";
const QString kCtrlW = "key:0xffe3+0x77";
const QString kCtrlAltR = "key:0xffe3+0xffe9+0x72";

// Pointer and keyboard of the desktop, as a person would use them.
bool desktopInput(const QStringList& actions)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p.start(MERVANE_BINARY_DIR "/tests/fixtures/desktop_input", actions);
    return p.waitForFinished(60000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

// Another application's native Wayland window (or, with -platform xcb, an X11
// client under XWayland), red, green, blue and white blocks.
class WaylandWindow {
public:
    explicit WaylandWindow(const QString& platform, const QStringList& options = {})
    {
        process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process_.start(MERVANE_BINARY_DIR "/tests/fixtures/wayland_window",
                       QStringList{"-platform", platform, "--title", "ChatGPT", "--size", "800x600"} + options);
        ready_ = testenv::waitUntil([this] { return process_.canReadLine() || process_.waitForReadyRead(50); },
                                    kLaunchTimeout) &&
                 process_.readLine().startsWith("ready");
    }
    ~WaylandWindow() { close(); }
    bool ready() const { return ready_; }
    // True once the window got the keyboard (again) within `timeout`.
    bool focused(std::chrono::milliseconds timeout)
    {
        return testenv::waitUntil(
            [this] {
                while (process_.canReadLine() || process_.waitForReadyRead(50))
                    if (process_.canReadLine() && process_.readLine().startsWith("focused"))
                        return true;
                return false;
            },
            timeout);
    }
    void close()
    {
        if (process_.state() == QProcess::NotRunning)
            return;
        process_.write("quit\n");
        if (!process_.waitForFinished(5000))
            process_.kill();
        process_.waitForFinished(3000);
    }

private:
    QProcess process_;
    bool ready_ = false;
};

// Another program's action in KDE Plasma's shortcut service (in KWin),
// holding keys until it is taken away with this object.
class KdeShortcut {
public:
    KdeShortcut(const QString& component, const QString& action, const QKeySequence& keys)
        : component_(component), action_(action)
    {
        const QStringList id{component, action, component, action};
        const QList<int> combination{keys[0].toCombined()};
        call("doRegister", {id});
        // 2: the action is present, its program running.
        const QDBusMessage set = call("setShortcut", {id, QVariant::fromValue(combination), 2u});
        held_ = !set.arguments().isEmpty() && qdbus_cast<QList<int>>(set.arguments().first()) == combination;
    }
    ~KdeShortcut() { unregister(component_, action_); }
    bool held() const { return held_; }
    static void unregister(const QString& component, const QString& action) { call("unregister", {component, action}); }

private:
    static QDBusMessage call(const QString& method, const QList<QVariant>& args)
    {
        QDBusMessage m =
            QDBusMessage::createMethodCall("org.kde.kglobalaccel", "/kglobalaccel", "org.kde.KGlobalAccel", method);
        m.setArguments(args);
        return QDBusConnection::sessionBus().call(m);
    }
    QString component_;
    QString action_;
    bool held_ = false;
};

// Another program playing a tone, not related to any window of the test.
class OtherProgramTone {
public:
    explicit OtherProgramTone(double hz)
    {
        process_.start(MERVANE_BINARY_DIR "/tests/fixtures/tone_player", {QString::number(hz), "600"});
        process_.waitForStarted();
    }
    ~OtherProgramTone()
    {
        process_.kill();
        process_.waitForFinished(3000);
    }

private:
    QProcess process_;
};

// The child nodes of an object of the desktop's portal.
QStringList portalNodes(const QString& path)
{
    QDBusMessage call = QDBusMessage::createMethodCall("org.freedesktop.portal.Desktop", path,
                                                       "org.freedesktop.DBus.Introspectable", "Introspect");
    const QDBusMessage reply = QDBusConnection::sessionBus().call(call);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return {};
    // Children are listed as empty <node name="..."/> elements.
    static const QRegularExpression child(R"re(<node name="([^"]+)"\s*/>)re");
    QStringList names;
    for (const QRegularExpressionMatch& m : child.globalMatch(reply.arguments().first().toString()))
        names.append(m.captured(1));
    return names;
}

// Sessions open on the ScreenCast portal, of any program: a dialog shown or a
// source shared.
int portalSessions()
{
    const QString root = "/org/freedesktop/portal/desktop/session";
    int count = 0;
    for (const QString& sender : portalNodes(root))
        count += int(portalNodes(root + "/" + sender).size());
    return count;
}

// The process of GNOME's portal backend, which shows the dialog; started by
// the bus if it is not running, so a backend that crashed comes back as
// another process.
uint gnomePortalProcess()
{
    if (currentDesktop() != Desktop::gnome)
        return 0;
    const QString backend = "org.freedesktop.impl.portal.desktop.gnome";
    QDBusConnectionInterface* bus = QDBusConnection::sessionBus().interface();
    bus->startService(backend);
    return bus->servicePid(backend).value();
}

QString moviePath(const QString& name)
{
    return platform::Paths::recordingsFolder() + "/" + name;
}

// Share of the picture's pixels near `rgb`.
double shareOf(const QImage& image, QRgb rgb)
{
    if (image.isNull())
        return 0;
    qint64 near = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = image.pixel(x, y);
            if (std::abs(qRed(p) - qRed(rgb)) < 40 && std::abs(qGreen(p) - qGreen(rgb)) < 40 &&
                std::abs(qBlue(p) - qBlue(rgb)) < 40)
                ++near;
        }
    return double(near) / (double(image.width()) * image.height());
}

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
        const QString entry = source_ == "screen" ? places().screenEntry : places().windowEntry;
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
        ASSERT_TRUE(desktopInput({places().cancelButton}));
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

// GNOME 43 and sway's portal backends offer programs no global shortcuts (the
// portal may still lend KDE's, installed here, which cannot reach their
// keyboard): the window says how to bind the command line in the desktop's
// keyboard settings, once.
TEST_F(WaylandCaptureTest, ADesktopWithoutGlobalShortcutsSaysHowToBindTheCommandLine)
{
    // KDE Plasma's and GNOME 48's portals offer global shortcuts, so they have nothing to say there.
    if (portalBindsGlobalShortcuts())
        GTEST_SKIP() << "this desktop's portal offers global shortcuts (KDE Plasma, GNOME 48)";
    askForGlobalShortcuts();
    const QString notice = "  message: This desktop offers programs no global shortcuts. To start and stop "
                           "recordings from any program, bind the command \"mervane --toggle\" to keys in the "
                           "desktop's keyboard settings.";
    openDesktop("wayland", "ChatGPT");
    ASSERT_TRUE(MervaneProcess::waitForLog(notice, kLaunchTimeout))
        << MervaneProcess::log().filter(QRegularExpression("global shortcut|portal")).join('\n').toStdString();
    // The desktop's portal was asked once (here it may offer another desktop's backend).
    const QString probed = "  global shortcuts: ";
    EXPECT_EQ(MervaneProcess::logCount(probed), 1);

    // The next run of the program does not say it again.
    app_.reset();
    app_ = std::make_unique<MervaneProcess>();
    ASSERT_TRUE(MervaneProcess::waitForLogCount(probed, 2, kLaunchTimeout));
    testenv::spin(1s);
    EXPECT_EQ(MervaneProcess::logCount(notice), 1);
}

// KDE Plasma's portal binds global shortcuts (KWin hosts its shortcut
// service), GNOME 48's once the user adds them in its dialog: Ctrl+Alt+R
// pressed while another program's window has the keyboard starts and stops a
// take of that window (an X11 client, recorded through XWayland, as KWin
// cannot stream here), and the next launch gets the same keys back.
TEST_F(WaylandCaptureTest, TheDesktopsGlobalShortcutStartsAndStopsATakeFromAnotherWindow)
{
    if (!portalBindsGlobalShortcuts())
        GTEST_SKIP() << "of these desktops only KDE Plasma's and GNOME 48's portals bind global shortcuts";
    askForGlobalShortcuts();
    openDesktop("xcb", "ChatGPT");
    ASSERT_NO_FATAL_FAILURE(answerTheShortcutsDialog(true));
    ASSERT_TRUE(MervaneProcess::waitForLog("  global shortcut toggle Ctrl+Alt+R: bound", kLaunchTimeout))
        << MervaneProcess::log().filter(QRegularExpression("global shortcut|portal")).join('\n').toStdString();
    ASSERT_TRUE(desktopInput({places().otherWindow}));
    ASSERT_TRUE(chatgpt_->focused(kLaunchTimeout));

    ASSERT_TRUE(desktopInput({kCtrlAltR}));
    recordAfterStart("  message: Recording ChatGPT");
    ASSERT_TRUE(desktopInput({kCtrlAltR}));
    ASSERT_TRUE(MervaneProcess::waitForLog("  message: Saved Mervane ", kSaveTimeout));
    EXPECT_EQ(MervaneProcess::logCount("  global shortcut toggle pressed"), 2);
    ASSERT_NO_FATAL_FAILURE(expectOneTakeOfTheXWaylandWindow());

    // The keys the desktop keeps for the program come back at its next launch.
    app_.reset();
    app_ = std::make_unique<MervaneProcess>();
    ASSERT_TRUE(MervaneProcess::waitForLogCount("  global shortcut toggle Ctrl+Alt+R: bound", 2, kLaunchTimeout))
        << MervaneProcess::log().filter(QRegularExpression("global shortcut|portal")).join('\n').toStdString();
    EXPECT_EQ(MervaneProcess::logCount("  message: The desktop did not bind"), 0);
}

// KDE Plasma 5.27's portal says it bound the keys it was asked for even
// when its shortcut service gave them to another program: what the service
// gave is what counts, and the window says so once.
TEST_F(WaylandCaptureTest, KeysThatKdeGaveAnotherProgramAreNamedOnceInTheMessage)
{
    if (currentDesktop() != Desktop::kde)
        GTEST_SKIP() << "KDE Plasma's shortcut service alone lets another program hold the keys";
    askForGlobalShortcuts();
    KdeShortcut::unregister("Mervane", "toggle"); // the keys an earlier launch kept
    const KdeShortcut other("othercomp", "otheraction", QKeySequence("Ctrl+Alt+R"));
    ASSERT_TRUE(other.held());
    openDesktop("xcb", "ChatGPT");
    ASSERT_TRUE(MervaneProcess::waitForLog("  global shortcut pause Ctrl+Alt+P: bound", kLaunchTimeout))
        << MervaneProcess::log().filter(QRegularExpression("global shortcut|portal")).join('\n').toStdString();
    EXPECT_EQ(MervaneProcess::logCount("  global shortcut toggle Ctrl+Alt+R: not bound"), 1);
    EXPECT_EQ(MervaneProcess::logCount("  message: The desktop did not bind Ctrl+Alt+R (toggleShortcut in the "
                                       "settings file) for Mervane, so it does not reach Mervane. Its keyboard "
                                       "settings may show why."),
              1);
    // The keys reach the other program: no take starts.
    ASSERT_TRUE(desktopInput({places().otherWindow, kCtrlAltR}));
    testenv::spin(2s);
    EXPECT_EQ(MervaneProcess::logCount("  global shortcut toggle pressed"), 0);
    EXPECT_EQ(MervaneProcess::logCount("start: source="), 0);
}

// GNOME 48 asks the user whether the program may have its keys; declined,
// none reach the program, and the window says so, once.
TEST_F(WaylandCaptureTest, DeclinedShortcutsAreNamedOnceInTheMessage)
{
    if (gnomeShellMajor() < 48)
        GTEST_SKIP() << "only GNOME 48's portal asks the user for global shortcuts in a dialog";
    // GNOME asks only for keys it keeps none for: those an earlier test added go.
    const QString kept = "/org/gnome/settings-daemon/global-shortcuts/";
    ASSERT_EQ(QProcess::execute("gsettings", {"reset", "org.gnome.settings-daemon.global-shortcuts.application:" +
                                                           kept + MERVANE_APP_ID "/", "shortcuts"}),
              0);
    ASSERT_EQ(QProcess::execute("gsettings", {"reset", "org.gnome.settings-daemon.global-shortcuts", "applications"}),
              0);
    askForGlobalShortcuts();
    openDesktop("wayland", "ChatGPT");
    ASSERT_NO_FATAL_FAILURE(answerTheShortcutsDialog(false));
    const QString message = "  message: The desktop did not bind Ctrl+Alt+R (toggleShortcut in the settings file) "
                            "for Mervane, so it does not reach Mervane. Its keyboard settings may show why. | "
                            "The desktop did not bind Ctrl+Alt+P (pauseShortcut in the settings file) for Mervane, "
                            "so it does not reach Mervane. Its keyboard settings may show why.";
    ASSERT_TRUE(MervaneProcess::waitForLog(message, kAnswerTimeout))
        << MervaneProcess::log().filter(QRegularExpression("global shortcut|portal")).join('\n').toStdString();
    testenv::spin(2s);
    EXPECT_EQ(MervaneProcess::logCount(message), 1);
    EXPECT_EQ(MervaneProcess::logCount(": bound"), 0);

    // The keys reach nobody: no take starts.
    ASSERT_TRUE(desktopInput({places().otherWindow, kCtrlAltR}));
    testenv::spin(2s);
    EXPECT_EQ(MervaneProcess::logCount("start: source="), 0);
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
