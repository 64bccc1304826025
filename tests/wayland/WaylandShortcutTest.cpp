// Global shortcuts on a Wayland desktop: bound through the desktop's portal
// where it has them (KDE Plasma; GNOME 48 once the user adds them in its
// dialog) and pressed while another program's window has the keyboard; where
// it has none (GNOME 43, sway), the window says how to bind the command line.

#include "platform/desktop/KdeShortcutKeys.h"
#include "wayland/WaylandCaptureTest.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QKeySequence>
#include <QProcess>

#include <map>

using namespace waylandtest;

namespace {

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

// Makes GNOME's store of the keys it gave the program hold these, by
// shortcut id, in GTK's words ("<Control><Alt>q"), as its dialog or its
// keyboard settings would leave it; none: it forgets the program.
bool gnomeKeeps(const std::map<QString, QString>& keys)
{
    const QString kept = "org.gnome.settings-daemon.global-shortcuts.application:"
                         "/org/gnome/settings-daemon/global-shortcuts/" MERVANE_APP_ID "/";
    const QString applications = "org.gnome.settings-daemon.global-shortcuts";
    if (keys.empty())
        return QProcess::execute("gsettings", {"reset", kept, "shortcuts"}) == 0 &&
               QProcess::execute("gsettings", {"reset", applications, "applications"}) == 0;
    QStringList entries;
    for (const auto& [id, accelerator] : keys)
        entries << QString("('%1', {'shortcuts': <['%2']>, 'description': <'%1'>})").arg(id, accelerator);
    return QProcess::execute("gsettings", {"set", kept, "shortcuts", "[" + entries.join(", ") + "]"}) == 0 &&
           QProcess::execute("gsettings", {"set", applications, "applications", "['" MERVANE_APP_ID "']"}) == 0;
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
    // GNOME asks for the keys it keeps none for.
    if (gnomeShellMajor() >= 48) {
        ASSERT_TRUE(gnomeKeeps({}));
    }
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

// KDE Plasma's portal (5.27 and 6.3) says it bound the keys it was asked for
// even when its shortcut service gave them to another program: what the
// service gave is what counts, and the window says so once.
TEST_F(WaylandCaptureTest, KeysThatKdeGaveAnotherProgramAreNamedOnceInTheMessage)
{
    if (currentDesktop() != Desktop::kde)
        GTEST_SKIP() << "KDE Plasma's shortcut service alone lets another program hold the keys";
    askForGlobalShortcuts();
    // The keys an earlier launch kept, under whichever name this Plasma gave the program's shortcuts.
    for (const QString& ours : platform::KdeShortcutKeys::componentNamesFor("Mervane", MERVANE_APP_ID))
        KdeShortcut::unregister(ours, "toggle");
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

// GNOME 48 binds keys it keeps for the program without asking, and those
// are the keys the user chose, not the ones asked for: the window names the
// keys that work, once, and they start and stop a take from another window.
TEST_F(WaylandCaptureTest, OtherKeysGnomeGaveAreNamedOnceAndWork)
{
    if (gnomeShellMajor() < 48)
        GTEST_SKIP() << "only GNOME 48's portal keeps keys the user chose for a program";
    ASSERT_TRUE(gnomeKeeps({{"toggle", "<Control><Alt>q"}, {"pause", "<Control><Alt>p"}}));
    askForGlobalShortcuts();
    openDesktop("xcb", "ChatGPT");
    ASSERT_TRUE(MervaneProcess::waitForLog("  global shortcut toggle Ctrl+Alt+R: bound to Ctrl+Alt+Q", kLaunchTimeout))
        << MervaneProcess::log().filter(QRegularExpression("global shortcut|portal")).join('\n').toStdString();
    const QString message = "  message: The desktop gave Mervane Ctrl+Alt+Q instead of Ctrl+Alt+R (toggleShortcut in "
                            "the settings file): Ctrl+Alt+Q reaches Mervane.";
    ASSERT_TRUE(MervaneProcess::waitForLog(message, kAnswerTimeout));
    EXPECT_EQ(MervaneProcess::logCount("  global shortcut pause Ctrl+Alt+P: bound"), 1);

    ASSERT_TRUE(desktopInput({places().otherWindow}));
    ASSERT_TRUE(chatgpt_->focused(kLaunchTimeout));
    const QString ctrlAltQ = "key:0xffe3+0xffe9+0x71";
    ASSERT_TRUE(desktopInput({ctrlAltQ}));
    recordAfterStart("  message: Recording ChatGPT");
    ASSERT_TRUE(desktopInput({ctrlAltQ}));
    ASSERT_TRUE(MervaneProcess::waitForLog("  message: Saved Mervane ", kSaveTimeout));
    EXPECT_EQ(MervaneProcess::logCount(message), 1);
    ASSERT_NO_FATAL_FAILURE(expectOneTakeOfTheXWaylandWindow());
}

// GNOME 48 asks the user whether the program may have its keys; declined,
// none reach the program, and the window says so, once.
TEST_F(WaylandCaptureTest, DeclinedShortcutsAreNamedOnceInTheMessage)
{
    if (gnomeShellMajor() < 48)
        GTEST_SKIP() << "only GNOME 48's portal asks the user for global shortcuts in a dialog";
    // GNOME asks only for keys it keeps none for: those an earlier test added go.
    ASSERT_TRUE(gnomeKeeps({}));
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

} // namespace
