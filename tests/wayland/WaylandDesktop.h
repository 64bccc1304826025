#pragma once

// What the Wayland tests know of the desktop they run in: which one it is,
// where its dialogs put their buttons, its pointer and keyboard, its portal.

#include "platform/desktop/Paths.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusInterface>
#include <QDBusMessage>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QStringList>

#include <chrono>
#include <cstdlib>

namespace waylandtest {

using namespace std::chrono_literals;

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

inline Desktop currentDesktop()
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
inline bool hasWindowDialog()
{
    return currentDesktop() != Desktop::sway;
}

#define SKIP_WITHOUT_WINDOW_DIALOG()                                                                                   \
    if (!hasWindowDialog())                                                                                            \
    GTEST_SKIP() << "sway's portal (xdg-desktop-portal-wlr 0.7) shares whole outputs only: no window to pick"

// KWin streams pictures only when it composites with OpenGL. In software
// (QPainter) 5.27 crashes at the first picture of a stream, which the
// dialog's window thumbnails already ask for; 6 refuses the stream.
inline const char* kdeStreamsMissing()
{
    if (qEnvironmentVariable("KDE_SESSION_VERSION") == "5")
        return "KWin 5.27 crashes when it streams pictures without OpenGL, which this machine lacks";
    return "KWin 6 refuses to stream without OpenGL, which this machine lacks (\"OpenGL compositing is required for "
           "screencasting\")";
}

#define SKIP_WITHOUT_PORTAL_STREAMS()                                                                                  \
    if (currentDesktop() == Desktop::kde)                                                                              \
    GTEST_SKIP() << kdeStreamsMissing()

// The major version of the GNOME Shell the tests run in (43, 48); 0 elsewhere.
inline int gnomeShellMajor()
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
inline bool portalBindsGlobalShortcuts()
{
    return currentDesktop() == Desktop::kde || gnomeShellMajor() >= 48;
}

// Where things are on the 1920x1080 monitor of the headless desktop: the
// entry of the portal dialog's list to pick for a window and for the screen
// (its first on GNOME, none where it is chosen already; on KDE the screen
// after "New Virtual Output"), its Share and Cancel buttons; the program's
// Record button, its window placed beside an 800x600 window opened first
// (GNOME 48 and KWin centre both); a point of the other window alone; the
// Add and Cancel buttons of GNOME 48's dialog that asks for global shortcuts.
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

inline const Places& places()
{
    static const Places gnome43{"click:959,582",  "click:959,582", "click:1171,429",
                                "click:1075,868", "click:750,429", ""};
    // GNOME 48 lists the one monitor chosen already: a click would unchoose it.
    static const Places gnome48{
        "click:756,496", "", "click:1241,328", "click:833,873", "click:680,328", "click:600,400", "click:1159,447",
        "click:770,447"};
    static const Places kde{"click:1112,515", "click:1112,515", "click:1150,787",
                            "click:833,856",  "click:1237,787", "click:580,260"};
    if (currentDesktop() == Desktop::kde)
        return kde;
    return gnomeShellMajor() >= 48 ? gnome48 : gnome43;
}

// Ctrl+R and Ctrl+W as X keysyms: Control_L, then the letter; Ctrl+Alt+R with Alt_L.
inline const QString kCtrlR = "key:0xffe3+0x72";
inline const QString kCtrlW = "key:0xffe3+0x77";
inline const QString kCtrlAltR = "key:0xffe3+0xffe9+0x72";
inline const QString kEscape = "key:0xff1b";

// Pointer and keyboard of the desktop, as a person would use them.
inline bool desktopInput(const QStringList& actions)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p.start(MERVANE_BINARY_DIR "/tests/fixtures/desktop_input", actions);
    return p.waitForFinished(60000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

// The child nodes of an object of the desktop's portal.
inline QStringList portalNodes(const QString& path)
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
inline int portalSessions()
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
inline uint gnomePortalProcess()
{
    if (currentDesktop() != Desktop::gnome)
        return 0;
    const QString backend = "org.freedesktop.impl.portal.desktop.gnome";
    QDBusConnectionInterface* bus = QDBusConnection::sessionBus().interface();
    bus->startService(backend);
    return bus->servicePid(backend).value();
}

inline QString moviePath(const QString& name)
{
    return platform::Paths::recordingsFolder() + "/" + name;
}

// True when two colours of a movie's picture are one, within its compression.
inline bool nearColour(QRgb a, QRgb b)
{
    return std::abs(qRed(a) - qRed(b)) < 40 && std::abs(qGreen(a) - qGreen(b)) < 40 &&
           std::abs(qBlue(a) - qBlue(b)) < 40;
}

// Share of the picture's pixels near `rgb`.
inline double shareOf(const QImage& image, QRgb rgb)
{
    if (image.isNull())
        return 0;
    qint64 near = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            near += nearColour(image.pixel(x, y), rgb);
    return double(near) / (double(image.width()) * image.height());
}

} // namespace waylandtest
