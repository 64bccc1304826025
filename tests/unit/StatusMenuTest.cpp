/*
 * Checks the tray menu against the recorder's state. A test puts the recorder into a state through
 * reports(rec()) or its own setters, calls open() to have the delegate fill the menu without
 * showing it, and flattens the QActions into Item values that can be compared as whole lists.
 * Choices are made with trigger(), which acts like a click, and then read back from the recorder
 * or from a newly opened menu. Since opening rebuilds the entries, actions and submenus are looked
 * up again after each open().
 */
#include "recorder/Recorder.h"
#include "sources/SourceID.h"
#include "support/DataTexts.h"
#include "support/DelegateTest.h"
#include "support/RecorderReports.h"
#include "support/ShownText.h"
#include "support/TestEnvironment.h"
#include "ui/AppDelegate.h"

#include <QMenu>
#include <QSystemTrayIcon>

#include <gtest/gtest.h>

using namespace std::chrono_literals;
using State = Recorder::State;

namespace {

// One menu item as the user sees it.
struct Item {
    // Not explicit, and with defaults for an ordinary entry, so the tables can write
    // {"Preferences…"} for one that is enabled, unmarked and without a shortcut.
    Item(QString t, bool e = true, bool m = false, QString k = {})
        : title(std::move(t)), enabled(e), marked(m), key(std::move(k))
    {
    }

    QString title;
    bool enabled;
    bool marked;
    QString key;

    // Compares all four fields, so a wrong shortcut or mark fails a list comparison just as a
    // wrong title does.
    friend bool operator==(const Item&, const Item&) = default;
};

// Googletest uses this to print a mismatch: a marked, disabled entry reads "[x] ChatGPT (not open)
// (disabled)".
std::ostream& operator<<(std::ostream& os, const Item& i)
{
    os << (i.marked ? "[x] " : "") << i.title.toStdString() << (i.enabled ? "" : " (disabled)");
    if (!i.key.isEmpty())
        os << " " << i.key.toStdString();
    return os;
}

QList<Item> items(const QMenu& menu)
{
    QList<Item> out;
    // Separators get the title "----" so that their places count in the comparison. toString()
    // gives the portable form by default, so shortcuts read "Ctrl+R" whatever the desktop's
    // language.
    for (QAction* a : menu.actions())
        out.append({a->isSeparator() ? "----" : a->text(), a->isEnabled(), a->isChecked(), a->shortcut().toString()});
    return out;
}

// Matches the whole text and gives the first hit, or nullptr. Several callers use the result
// unchecked, so the title must be exactly that of an entry in the menu.
QAction* find(const QMenu& menu, const QString& title)
{
    for (QAction* a : menu.actions())
        if (a->text() == title)
            return a;
    return nullptr;
}

class StatusMenuTest : public DelegateTest {
protected:
    void SetUp() override
    {
        // The base fixture has to be set up before launch(), and both before a test touches the
        // menu.
        DelegateTest::SetUp();
        launch();
    }

    QMenu& open()
    {
        // Makes the call that normally comes with opening the menu, so the entries are built
        // without a popup on screen.
        delegate.menuNeedsUpdate(delegate.statusMenu());
        return *delegate.statusMenu();
    }
};

// Equals what items() makes of a separator: enabled, unmarked and without a shortcut.
const Item kSep{"----", true, false, {}};

struct MenuCase {
    const char* name;
    State state;
    double elapsed;
    std::optional<QString> message;
    // Decides whether the recorder has a last file, and with it whether "Play Last Recording" is
    // enabled.
    bool lastFile;
    QList<Item> head; // the items above "Show Mervane Window"
    // Covers the Record and Microphone submenus and the screen area entry together; in the table
    // they are enabled only while idle.
    bool choicesEnabled;
    // Last and with a default, so only the paused row has to give it.
    bool paused = false;
};

// Makes Googletest print a case by its name instead of dumping the struct's bytes.
void PrintTo(const MenuCase& c, std::ostream* os)
{
    *os << c.name;
}

class StatusMenuStates : public StatusMenuTest, public testing::WithParamInterface<MenuCase> {};

TEST_P(StatusMenuStates, ShowTheStateOfTheMomentOfOpening)
{
    const MenuCase& c = GetParam();
    reports(rec()).setState(c.state);
    reports(rec()).setElapsed(c.elapsed);
    reports(rec()).setPaused(c.paused);
    rec().setMessage(c.message);
    reports(rec()).setLastFile(c.lastFile ? std::optional<QString>("/v/Mervane x.mp4") : std::nullopt);

    // Only the entries at the top differ in kind from state to state. The rest is one fixed list
    // in which just the enabled flags vary, so a new menu entry has to be added here once, not in
    // each row.
    QList<Item> expected = c.head;
    expected += QList<Item>{
        {"Show Mervane Window"},
        kSep,
        {"Record", c.choicesEnabled},
        {"Microphone", c.choicesEnabled},
        {"Set System Input to This Microphone", true, true},
        {"Mute My Voice", true, false},
        {"Also Keep Separate Voice Tracks", true, false},
        kSep,
        {"Play Last Recording", c.lastFile},
        {"Show Recordings in the File Manager"},
        kSep,
        {"About Mervane"},
        {"Quit Mervane", true, false, "Ctrl+Q"},
        kSep,
        {"Area of the Screen\u2026", c.choicesEnabled},
        kSep,
        {"Preferences…"},
    };
    EXPECT_EQ(items(open()), expected);
}

// A message becomes one disabled entry per line with blank lines dropped: "…went away\n\nSaved
// Mervane x.mp4 (1:05)\n" gives two entries, not four. 65 seconds show as "1:05". The paused row
// differs from the recording one only in "Resume Recording", since pausing is a flag beside
// State::recording and not a state of its own.
INSTANTIATE_TEST_SUITE_P(
    States, StatusMenuStates,
    testing::Values(
        MenuCase{
            "idle", State::idle, 0, std::nullopt, false, {{"Start Recording ChatGPT", true, false, "Ctrl+R"}}, true},
        MenuCase{"idle after a save with a note",
                 State::idle,
                 0,
                 QString("Recording stopped: the window went away\n\nSaved Mervane x.mp4 (1:05)\n"),
                 true,
                 {{"Start Recording ChatGPT", true, false, "Ctrl+R"},
                  {"Recording stopped: the window went away", false},
                  {"Saved Mervane x.mp4 (1:05)", false}},
                 true},
        MenuCase{"starting", State::starting, 0, std::nullopt, false, {{"Starting…", false}}, false},
        MenuCase{"recording at 65 s",
                 State::recording,
                 65,
                 QString("Recording ChatGPT · no mic"),
                 true,
                 {{"Stop Recording (1:05)", true, false, "Ctrl+R"},
                  {"Pause Recording", true, false, "Ctrl+P"},
                  {"Recording ChatGPT · no mic", false}},
                 false},
        MenuCase{"paused at 65 s",
                 State::recording,
                 65,
                 QString("Recording ChatGPT · no mic"),
                 true,
                 {{"Stop Recording (1:05)", true, false, "Ctrl+R"},
                  {"Resume Recording", true, false, "Ctrl+P"},
                  {"Recording ChatGPT · no mic", false}},
                 false,
                 true},
        MenuCase{"saving", State::saving, 65, std::nullopt, true, {{"Saving…", false}}, false}));

TEST_F(StatusMenuTest, OpeningLogsTheStateAndRebuildsEveryTime)
{
    open();
    reports(rec()).setState(State::recording);
    reports(rec()).setElapsed(5);
    QMenu& menu = open();
    EXPECT_EQ(menu.actions().first()->text(), "Stop Recording (0:05)");
    // The elapsed time is that of the opening.
    reports(rec()).setElapsed(6);
    // The recorder is at 6 seconds by now, but the text was fixed when the menu was built.
    EXPECT_EQ(menu.actions().first()->text(), "Stop Recording (0:05)");
    const QStringList lines = testenv::logLines();
    // One line for each open() of this test; the changes of state in between log no opening of
    // their own.
    EXPECT_EQ(lines.filter("  menu opened (state=idle)").size(), 1);
    EXPECT_EQ(lines.filter("  menu opened (state=recording)").size(), 1);
}

TEST_F(StatusMenuTest, RecordSubmenuStartsWithTheMissingAppAndMarksEntireScreenOnlyForTheScreen)
{
    // The only running application is Text Editor, so the source chosen next, a window of ChatGPT,
    // matches nothing in the list. It must still appear, at the top, marked but disabled.
    reports(rec()).setApps({{"Text Editor", {{7, "notes", true}}}});
    rec().setSourceID("ChatGPT#win:42");
    QMenu* sources = find(open(), "Record")->menu();
    ASSERT_NE(sources, nullptr);
    const QList<Item> got = items(*sources);
    // Guards the index of the last entry but one, which is used below.
    ASSERT_GE(got.size(), 3);
    EXPECT_EQ(got.first(), (Item{"ChatGPT (not open)", false, true}));
    EXPECT_EQ(got.last(), (Item{"Entire Screen", true, false}));
    EXPECT_EQ(got[got.size() - 2], kSep);
    // No source entry but the missing one is marked.
    for (int i = 1; i < got.size(); ++i)
        EXPECT_FALSE(got[i].marked) << got[i];

    // The whole screen needs no running application, so the extra entry disappears and the mark
    // moves to the last one.
    rec().setSourceID("screen");
    const QList<Item> screen = items(*find(open(), "Record")->menu());
    EXPECT_EQ(screen.first().title.contains("(not open)"), false);
    EXPECT_EQ(screen.last(), (Item{"Entire Screen", true, true}));

    // A running app that is chosen has no "(not open)" entry.
    rec().setSourceID("Text Editor");
    EXPECT_FALSE(items(*find(open(), "Record")->menu()).first().title.contains("(not open)"));
}

TEST_F(StatusMenuTest, PickingAnEntryChoosesIt)
{
    // Opening refreshes the microphones first; without a sound server the list
    // holds the two reserved choices.
    reports(rec()).setMics({MicOption::automatic(), {"usb-mic", "USB Mic"}});
    QMenu* mics = find(open(), "Microphone")->menu();
    // The USB microphone reported above is gone and "Automatic" carries the mark, so the entries
    // come from the refreshed list and not from the one set by the test.
    EXPECT_EQ(items(*mics), (QList<Item>{{"Automatic", true, true}, {"No Microphone", true, false}}));
    find(*mics, "No Microphone")->trigger();
    EXPECT_EQ(rec().micID(), "none");
    // Looked up through a new open(), because the mark is set when the menu is built.
    EXPECT_EQ(items(*find(open(), "Microphone")->menu()),
              (QList<Item>{{"Automatic", true, false}, {"No Microphone", true, true}}));

    find(*find(open(), "Record")->menu(), "Entire Screen")->trigger();
    EXPECT_EQ(rec().sourceID(), "screen");
}

TEST_F(StatusMenuTest, OptionItemsInvertTheValueTheyFindWhenChosen)
{
    QMenu& menu = open();
    // Changed after the menu was built: the item still inverts the current value.
    rec().setKeepTracks(true);
    // The menu was built with the option off and it was then switched on. An entry that flipped
    // the value it was built with would set true again; reading the recorder at the click gives
    // false.
    find(menu, "Also Keep Separate Voice Tracks")->trigger();
    EXPECT_FALSE(rec().keepTracks());
    find(menu, "Mute My Voice")->trigger();
    EXPECT_TRUE(rec().muteMyVoice());
    find(menu, "Set System Input to This Microphone")->trigger();
    EXPECT_FALSE(rec().syncSystemInput());
    EXPECT_TRUE(find(open(), "Mute My Voice")->isChecked());
}

TEST_F(StatusMenuTest, QuitWhileIdleEndsAtOnce)
{
    find(open(), "Quit Mervane")->trigger();
    // The fixture counts the request to quit, so the test process itself goes on.
    EXPECT_EQ(terminations, 1);
}

// Runs with texts that come from outside the program, such as window titles. Qt reads a single "&"
// in an action's text as a mnemonic mark, so comparisons go through shown::mnemonicText() instead
// of using the raw text.
class DataTextsInTheTray : public StatusMenuTest, public testing::WithParamInterface<DataText> {};

TEST_P(DataTextsInTheTray, MenuEntriesAndTheTooltipShowThemAsGiven)
{
    const QString text = GetParam().text;
    reports(rec()).setApps({{text, {{7, text, true}, {8, "Other", true}}}});
    rec().setSourceID(SourceID::make(text, 7));
    // Two lines, so that the text appears in two message entries, head[1] and head[2], below the
    // start entry.
    rec().setMessage(text + "\n" + text);
    const QList<QAction*> head = open().actions();
    ASSERT_GE(head.size(), 3);
    EXPECT_EQ(shown::mnemonicText(head[0]->text()), "Start Recording " + rec().selectedSourceName());
    EXPECT_EQ(shown::mnemonicText(head[1]->text()), text);
    EXPECT_EQ(shown::mnemonicText(head[2]->text()), text);

    const QList<QAction*> sources = find(open(), "Record")->menu()->actions();
    const auto choices = rec().sourceChoices();
    ASSERT_EQ(choices.size(), 2);
    EXPECT_TRUE(choices[0].label.startsWith(text));
    // Also fixes the order: the submenu begins with the recorder's source choices, one for each of
    // the two windows.
    for (int i = 0; i < choices.size(); ++i)
        EXPECT_EQ(shown::mnemonicText(sources[i]->text()), choices[i].label);

    // The chosen application has gone.
    reports(rec()).setApps({});
    EXPECT_EQ(shown::mnemonicText(find(open(), "Record")->menu()->actions().first()->text()), text + " (not open)");

    reports(rec()).setState(State::recording);
    reports(rec()).setRecordingNames(QString(), text);
    reports(rec()).setElapsed(5);
    // Called directly to bring the tooltip up to date with the state, name and time just set.
    delegate.updateButton();
    EXPECT_EQ(shown::toolTip(delegate.statusItem()->toolTip()),
              "Recording " + text + "… 0:05\nRecording · click for options");
}

// Each entry of kDataTexts runs as a test of its own, so a text added to that table is checked in
// the tray too.
INSTANTIATE_TEST_SUITE_P(Texts, DataTextsInTheTray, kDataTexts);

} // namespace
