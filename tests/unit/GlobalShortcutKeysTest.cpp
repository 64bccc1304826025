/*
 * Checks how the keys in the settings become desktop-wide shortcuts, what the user is told when
 * binding them fails, and how key combinations are translated to and from the portal's wording.
 * The first tests run GlobalShortcutKeys with a Recorder that has no services and a fake that
 * answers with prepared outcomes. There launch() plays a program start, and the message left on
 * the Recorder is the result to compare. The portal tests need neither: they feed tables of text
 * to static functions of PortalGlobalShortcuts.
 */
#include "ui/GlobalShortcutKeys.h"
#include "platform/desktop/GlobalShortcuts.h"
#include "platform/desktop/PortalGlobalShortcuts.h"
#include "recorder/Recorder.h"
#include "recorder/Settings.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <map>

using namespace std::chrono_literals;
using Outcome = platform::GlobalShortcuts::Outcome;

namespace {

// Answers each binding with the outcome set for its keys, and keeps what was asked.
class FakeShortcuts : public platform::GlobalShortcuts {
public:
    // Keys without an entry in outcomes count as bound, so a test names only those that fail. The
    // answers come back in the order of the shortcuts, one for each.
    QCoro::Task<QList<Outcome>> bind(QList<Shortcut> shortcuts) override
    {
        ++calls;
        // Hides the member of the same name within this function; the member holds the replacement
        // keys that keysGiven() reports.
        QList<Outcome> given;
        for (const Shortcut& s : shortcuts) {
            const QString keys = s.keys.toString(QKeySequence::PortableText);
            asked << s.id + " " + keys;
            const auto found = outcomes.find(keys);
            given << (found == outcomes.end() ? Outcome::bound : found->second);
        }
        co_return given;
    }
    QString keysGiven(const QString& id) const override
    {
        const auto found = given.find(id);
        return found == given.end() ? QString() : found->second;
    }
    // Plays the desktop's part: the signal is the same one a real key press would arrive by.
    void press(const QString& id) { emit activated(id); }
    std::map<QString, Outcome> outcomes;
    std::map<QString, QString> given; // by id, for Outcome::boundToOther
    QStringList asked;
    int calls = 0;
};

class GlobalShortcutKeysTest : public testing::Test {
protected:
    void SetUp() override
    {
        testenv::clearSettings();
        testenv::clearLog();
    }
    // Launches with the settings as they are; gives the message after the binding.
    std::optional<QString> launch()
    {
        // Each launch gets a new Recorder, so a message from an earlier launch cannot be mistaken
        // for this one's.
        rec = std::make_unique<Recorder>(platform::Services{});
        keys = std::make_unique<GlobalShortcutKeys>(*rec, shortcuts);
        keys->bindFromSettings();
        // Gives the event loop time to deliver the outcome; without it, an empty result could
        // merely mean that the answer had not arrived yet.
        testenv::spin(50ms);
        return rec->message();
    }

    // Kept across launches within a test, so asked and calls go on growing unless the test clears
    // them.
    std::shared_ptr<FakeShortcuts> shortcuts = std::make_shared<FakeShortcuts>();
    std::unique_ptr<Recorder> rec;
    // Declared after rec so that it is destroyed first at the end of a test, as it was built on
    // that Recorder.
    std::unique_ptr<GlobalShortcutKeys> keys;
};

TEST_F(GlobalShortcutKeysTest, BindTheDefaultsOrTheKeysOfTheSettingsFile)
{
    EXPECT_EQ(launch(), std::nullopt);
    EXPECT_EQ(shortcuts->asked, (QStringList{"toggle Ctrl+Alt+R", "pause Ctrl+Alt+P"}));
    // Both shortcuts have to travel in one call; a call for each would give the same asked list
    // but a count of 2.
    EXPECT_EQ(shortcuts->calls, 1) << "a desktop binds them together";

    // The fake appends, so the defaults of the first launch would otherwise still head the list.
    shortcuts->asked.clear();
    Settings().setString(GlobalShortcutKeys::kToggleSetting, "Meta+F9");
    Settings().setString(GlobalShortcutKeys::kPauseSetting, ""); // no keys for pausing
    launch();
    EXPECT_EQ(shortcuts->asked, (QStringList{"toggle Meta+F9"}));
}

TEST_F(GlobalShortcutKeysTest, SayOnceWhatKeepsThemFromWorking)
{
    // The texts are compared whole. When both keys fail, their messages are joined by a line
    // break, the toggle key's first, as in "both taken". Only the case with replacement keys fills
    // in given, which is why that field comes last and has a default.
    const struct {
        const char* what;
        std::map<QString, Outcome> outcomes;
        std::optional<QString> message;
        std::map<QString, QString> given = {};
    } cases[] = {
        {"taken",
         {{"Ctrl+Alt+R", Outcome::takenByAnother}},
         "Ctrl+Alt+R is held by another program, so it does not reach Mervane. Choose other keys for "
         "toggleShortcut in the settings file."},
        {"both taken",
         {{"Ctrl+Alt+R", Outcome::takenByAnother}, {"Ctrl+Alt+P", Outcome::invalid}},
         "Ctrl+Alt+R is held by another program, so it does not reach Mervane. Choose other keys for "
         "toggleShortcut in the settings file.\n\"Ctrl+Alt+P\" (pauseShortcut in the settings file) is no key "
         "combination Mervane can use."},
        {"refused by the desktop",
         {{"Ctrl+Alt+P", Outcome::refused}},
         "The desktop did not bind Ctrl+Alt+P (pauseShortcut in the settings file) for Mervane, so it does not "
         "reach Mervane. Its keyboard settings may show why."},
        {"declined by the user in the desktop's dialog",
         {{"Ctrl+Alt+R", Outcome::refused}, {"Ctrl+Alt+P", Outcome::refused}},
         "The desktop did not bind Ctrl+Alt+R (toggleShortcut in the settings file) for Mervane, so it does not "
         "reach Mervane. Its keyboard settings may show why.\nThe desktop did not bind Ctrl+Alt+P (pauseShortcut "
         "in the settings file) for Mervane, so it does not reach Mervane. Its keyboard settings may show why."},
        {"other keys chosen in the desktop's dialog",
         {{"Ctrl+Alt+R", Outcome::boundToOther}},
         "The desktop gave Mervane Ctrl+Alt+Q instead of Ctrl+Alt+R (toggleShortcut in the settings file): "
         "Ctrl+Alt+Q reaches Mervane.",
         {{"toggle", "Ctrl+Alt+Q"}}},
    };
    // Every case replaces both maps entirely, so nothing carries over. These failures are reported
    // at each launch: Ctrl+Alt+R is taken in the first two cases and has to be named in both.
    for (const auto& c : cases) {
        shortcuts->outcomes = c.outcomes;
        shortcuts->given = c.given;
        EXPECT_EQ(launch(), c.message) << c.what;
    }
}

TEST_F(GlobalShortcutKeysTest, ADesktopWithoutThemIsExplainedOnceEver)
{
    shortcuts->outcomes = {{"Ctrl+Alt+R", Outcome::desktopHasNone}, {"Ctrl+Alt+P", Outcome::desktopHasNone}};
    EXPECT_EQ(launch(), "This desktop offers programs no global shortcuts. To start and stop recordings from any "
                        "program, bind the command \"mervane --toggle\" to keys in the desktop's keyboard settings.");
    // The desktop's answer holds for every key: said once, not once a key.
    EXPECT_EQ(testenv::logLines().filter("  message: This desktop offers").size(), 1);
    // The Recorder and the GlobalShortcutKeys are new here, so the silence shows that having
    // explained it is remembered outside these two objects.
    EXPECT_EQ(launch(), std::nullopt);
}

TEST_F(GlobalShortcutKeysTest, APressDoesWhatTheCommandLineDoes)
{
    // No outcomes are set, so both keys bind and no message is left; the wait below can therefore
    // only be ended by the press.
    launch();
    // Toggle starts a take (which fails here, with no screen, as from the window).
    shortcuts->press("toggle");
    // The failure to start arrives through the event loop, not within press(). Once it has,
    // nothing is recording, which is the state the pause check needs.
    ASSERT_TRUE(testenv::waitUntil([&] { return rec->message().has_value(); }, 5s));
    EXPECT_TRUE(rec->message()->startsWith("Mervane cannot read the screen"));
    // Pause answers as the command line's --pause does.
    shortcuts->press("pause");
    EXPECT_EQ(testenv::logLines().filter("  global shortcut pause: not recording").size(), 1);
}

} // namespace

namespace {

TEST(PortalGlobalShortcuts, CountOnlyABackendOfTheDesktopItself)
{
    // The samples differ in form on purpose: this interface list ends without a semicolon, the
    // others with one, and the desktop's name comes in capitals or small letters.
    const QByteArray kde =
        "[portal]\nDBusName=org.freedesktop.impl.portal.desktop.kde\n"
        "Interfaces=org.freedesktop.impl.portal.ScreenCast;org.freedesktop.impl.portal.GlobalShortcuts\n"
        "UseIn=KDE\n";
    const QByteArray gnome43 = "[portal]\nDBusName=org.freedesktop.impl.portal.desktop.gnome\n"
                               "Interfaces=org.freedesktop.impl.portal.ScreenCast;\nUseIn=gnome\n";
    const QByteArray gnome48 = "[portal]\nInterfaces=org.freedesktop.impl.portal.GlobalShortcuts;\nUseIn=gnome\n";
    // One and the same file has to name the desktop and list GlobalShortcuts. On GNOME 43 the KDE
    // file has the interface but is meant for KDE, and the GNOME file lacks it, so the answer is
    // no. A session may give several names, and one match is enough: "ubuntu" fits no file, but
    // "GNOME" fits "gnome".
    const struct {
        const char* what;
        QList<QByteArray> files;
        QStringList desktops;
        bool offered;
    } cases[] = {
        {"KDE", {kde, gnome43}, {"KDE"}, true},
        {"GNOME 43 with KDE's backend installed", {kde, gnome43}, {"GNOME"}, false},
        {"GNOME 48, named in capitals by its session", {gnome48}, {"ubuntu", "GNOME"}, true},
        {"no desktop named", {kde}, {}, false},
        {"no backends", {}, {"KDE"}, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(platform::PortalGlobalShortcuts::desktopBackendOffers(c.files, c.desktops), c.offered) << c.what;
}

TEST(PortalGlobalShortcuts, KeysAreAskedForInThePortalsWords)
{
    // The modifiers come out in a fixed order whatever order they were typed in: Alt+Ctrl+Space
    // gives CTRL+ALT+Space, and Meta, called LOGO here, follows SHIFT. Modifiers are in capitals,
    // while the key keeps its own name.
    const struct {
        const char* keys;
        QString trigger;
    } cases[] = {
        {"Ctrl+Alt+R", "CTRL+ALT+R"},
        {"Ctrl+Alt+P", "CTRL+ALT+P"},
        {"Meta+Shift+F9", "SHIFT+LOGO+F9"},
        {"Alt+Ctrl+Space", "CTRL+ALT+Space"},
        {"F10", "F10"},
        {"Ctrl+R, Ctrl+S", ""}, // a sequence of two presses is no trigger
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(
            platform::PortalGlobalShortcuts::triggerFor(QKeySequence::fromString(c.keys, QKeySequence::PortableText)),
            c.trigger)
            << c.keys;
}

TEST(PortalGlobalShortcuts, KeysTheDesktopDescribesAreReadInItsWords)
{
    // Two notations are read: names joined by plus signs, and modifiers in angle brackets, perhaps
    // after "Press". One unknown or unfinished part voids the whole description: "<Hyper>r" must
    // not be read as plain R, which would name keys that do not work. Words in another language,
    // such as "Strg", count as not understood.
    const struct {
        QString description;
        const char* keys; // portable text; "" for words not understood
    } cases[] = {
        {"Ctrl+Alt+R", "Ctrl+Alt+R"},             // KDE Plasma
        {"Press <Control><Alt>r", "Ctrl+Alt+R"},  // GNOME 48
        {"Press <Shift><Super>F9", "Meta+Shift+F9"},
        {"<Primary>q", "Ctrl+Q"},
        {"Press <Hyper>r", ""},
        {"Press <Control", ""},
        {"Drücke Strg+Alt+R", ""},
        {"", ""},
    };
    // Compared as portable text, which does not change with the language of the system running the
    // test.
    for (const auto& c : cases)
        EXPECT_EQ(platform::PortalGlobalShortcuts::keysDescribedBy(c.description).toString(QKeySequence::PortableText),
                  c.keys)
            << c.description.toStdString();
}

} // namespace
