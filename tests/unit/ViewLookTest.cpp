/*
 * Checks viewLook, which turns a ViewState into the texts, colours and enabled flags of the
 * window. Each test fills in a state, calls viewLook once for it and compares the result, so no
 * window is needed. One table follows the recorder through idle, starting, recording and saving;
 * the others cover a paused take, the text shown in place of a preview, and tool tips that name
 * the desktop's programs.
 */
#include "ui/ViewLook.h"

#include <gtest/gtest.h>

using State = TakeState;

namespace {

// One state and the look expected for it. Parts that follow from these fields, such as the colour
// of the border, are worked out in the test body instead of being listed.
struct LookCase {
    const char* name;
    ViewState in;
    // expected
    const char* pill;
    // The tone of the dot; the text of the pill is expected in red when this is red and in the
    // primary tone otherwise.
    Tone pillTone;
    double pillFill;
    const char* record;
    const char* recordSymbol;
    bool recordEnabled;
    const char* recordTip;
    bool playEnabled;
    bool menusEnabled;
    // No value means that no badge is shown, which differs from a badge with an empty text.
    std::optional<QString> badge;
    // 2 stands for the red recording border and 1 for the faint one; tone and opacity are derived
    // from it.
    int borderWidth;
    std::optional<QString> footer;
};

void PrintTo(const LookCase& c, std::ostream* os)
{
    *os << c.name;
}

// Builds a state with a preview and a chosen source, leaving the other fields at their defaults.
// Tests that need more, such as a paused take, change the returned copy.
ViewState state(State s, double elapsed = 0, bool lastFile = false, std::optional<QString> message = {})
{
    ViewState v;
    v.state = s;
    v.elapsed = elapsed;
    // With a preview there is no placeholder, which the test body relies on.
    v.hasPreview = true;
    v.selectedSourceName = "ChatGPT";
    v.hasLastFile = lastFile;
    v.message = std::move(message);
    return v;
}

class ViewLookRules : public testing::TestWithParam<LookCase> {};

TEST_P(ViewLookRules, FollowTheRecorder)
{
    const LookCase& c = GetParam();
    const ViewLook v = viewLook(c.in);
    EXPECT_EQ(v.pill.text, c.pill);
    EXPECT_EQ(v.pill.dot, c.pillTone);
    EXPECT_DOUBLE_EQ(v.pill.fillOpacity, c.pillFill);
    EXPECT_EQ(v.pill.textTone, c.pillTone == Tone::red ? Tone::red : Tone::primary);
    EXPECT_EQ(v.record.title, c.record);
    EXPECT_EQ(v.record.symbol, c.recordSymbol);
    EXPECT_EQ(v.record.enabled, c.recordEnabled);
    EXPECT_EQ(v.record.toolTip, c.recordTip);
    // The record button takes a darker red while it serves as the stop button.
    EXPECT_EQ(v.record.color, c.in.state == State::recording ? QColor::fromRgbF(0.62f, 0.1f, 0.12f)
                                                             : QColor::fromRgbF(0.88f, 0.2f, 0.22f));
    EXPECT_EQ(v.play.title, "Play");
    EXPECT_EQ(v.play.symbol, "play.fill");
    EXPECT_EQ(v.play.enabled, c.playEnabled);
    EXPECT_EQ(v.play.toolTip, "Play the last recording");
    EXPECT_EQ(v.sourceMenuEnabled, c.menusEnabled);
    EXPECT_EQ(v.micMenuEnabled, c.menusEnabled);
    EXPECT_EQ(v.recBadge, c.badge);
    EXPECT_EQ(v.border.width, c.borderWidth);
    // This pairing holds for the rows of this table. A paused take has an orange border and is
    // checked in its own test.
    EXPECT_EQ(v.border.tone, c.borderWidth == 2 ? Tone::red : Tone::primary);
    EXPECT_DOUBLE_EQ(v.border.opacity, c.borderWidth == 2 ? 0.8 : 0.08);
    EXPECT_EQ(v.footerMessage, c.footer);
    EXPECT_FALSE(v.placeholder.has_value()); // a preview is shown in every case here
}

// Also expected while starting and saving, when the button is disabled: the tip changes only for a
// running take.
const char* const kStartTip = "Start recording ChatGPT (Ctrl+R)";

// Times grow an hour part when needed: 65.4 seconds read 1:05, and 3725 = 3600 + 2 * 60 + 5 read
// 1:02:05. Play needs both an idle recorder and a last file, so it stays off in the starting and
// saving rows that have one. The messages given while starting and recording must not reach the
// footer; the one given while idle must.
INSTANTIATE_TEST_SUITE_P(
    States, ViewLookRules,
    testing::Values(LookCase{"idle, nothing recorded yet", state(State::idle), "Ready", Tone::secondary, 0.1, "Record",
                             "record.circle", true, kStartTip, false, true, std::nullopt, 1, std::nullopt},
                    LookCase{"idle after a save", state(State::idle, 65, true, QString("Saved Mervane x.mp4 (1:05)")),
                             "Ready", Tone::secondary, 0.1, "Record", "record.circle", true, kStartTip, true, true,
                             std::nullopt, 1, QString("Saved Mervane x.mp4 (1:05)")},
                    LookCase{"starting", state(State::starting, 0, true, QString("old")), "Starting…", Tone::orange,
                             0.1, "Starting…", "record.circle", false, kStartTip, false, false, std::nullopt, 1,
                             std::nullopt},
                    LookCase{"recording at 65 s", state(State::recording, 65.4, true, QString("Recording ChatGPT")),
                             "REC 1:05", Tone::red, 0.15, "Stop · 1:05", "stop.fill", true, "Stop and save (Ctrl+R)", false,
                             false, QString("REC 1:05"), 2, std::nullopt},
                    LookCase{"recording past an hour", state(State::recording, 3725), "REC 1:02:05", Tone::red, 0.15,
                             "Stop · 1:02:05", "stop.fill", true, "Stop and save (Ctrl+R)", false, false,
                             QString("REC 1:02:05"), 2, std::nullopt},
                    LookCase{"saving", state(State::saving, 65, true), "Saving…", Tone::orange, 0.1, "Saving…",
                             "record.circle", false, kStartTip, false, false, std::nullopt, 1, std::nullopt}));

// The Pause button beside Record, and how a paused take looks.
TEST(ViewLookPause, APausedTakeShowsResumeAndIsNotShownAsRecording)
{
    // A paused take is not a state of its own: it is State::recording with the paused flag set, so
    // both have to be given.
    struct Case {
        const char* name;
        State state;
        bool paused;
        std::optional<QString> pauseTitle; // none: no button
        QString pill;
        std::optional<QString> badge;
        Tone border;
    };
    // The 12.3 seconds used for every row show as 0:12 where a time is shown at all. While paused,
    // the pill and the badge differ in case, "Paused" against "PAUSED", and the border turns
    // orange instead of red.
    const Case cases[] = {
        {"idle", State::idle, false, std::nullopt, "Ready", std::nullopt, Tone::primary},
        {"starting", State::starting, false, std::nullopt, "Starting…", std::nullopt, Tone::primary},
        {"recording", State::recording, false, QString("Pause"), "REC 0:12", QString("REC 0:12"), Tone::red},
        {"paused", State::recording, true, QString("Resume"), "Paused 0:12", QString("PAUSED 0:12"), Tone::orange},
        {"saving", State::saving, false, std::nullopt, "Saving…", std::nullopt, Tone::primary},
    };
    for (const Case& c : cases) {
        ViewState in = state(c.state, 12.3);
        in.paused = c.paused;
        const ViewLook v = viewLook(in);
        // Stops the test when only one side has a button, so the expected title can be read below
        // without another check.
        ASSERT_EQ(v.pause.has_value(), c.pauseTitle.has_value()) << c.name;
        if (v.pause) {
            EXPECT_EQ(v.pause->title, *c.pauseTitle) << c.name;
            EXPECT_TRUE(v.pause->enabled) << c.name;
            EXPECT_TRUE(v.pause->toolTip.endsWith("(Ctrl+P)")) << c.name;
        }
        EXPECT_EQ(v.pill.text, c.pill) << c.name;
        EXPECT_EQ(v.recBadge, c.badge) << c.name;
        EXPECT_EQ(v.border.tone, c.border) << c.name;
        // A paused take still stops and saves from Record.
        if (c.state == State::recording) {
            EXPECT_EQ(v.record.title, "Stop · 0:12") << c.name;
        }
    }
}

// The conditions that decide the placeholder and the one expected; no value means that none is
// shown.
struct PlaceholderCase {
    const char* name;
    bool hasPreview;
    bool recordingSelf;
    bool screenAccess;
    std::optional<PlaceholderLook> expected;
    // These two come last and have defaults, so rows that do not concern the desktop's dialog can
    // leave them out.
    bool awaitsDesktopChoice = false;
    bool sourceIsScreen = false;
};

void PrintTo(const PlaceholderCase& c, std::ostream* os)
{
    *os << c.name;
}

class PreviewPlaceholders : public testing::TestWithParam<PlaceholderCase> {};

TEST_P(PreviewPlaceholders, SayWhyThereIsNoPicture)
{
    const PlaceholderCase& c = GetParam();
    // The recorder's state is not set, so these cases run with the default one.
    ViewState s;
    s.hasPreview = c.hasPreview;
    s.recordingSelf = c.recordingSelf;
    s.screenAccess = c.screenAccess;
    s.awaitsDesktopChoice = c.awaitsDesktopChoice;
    s.sourceIsScreen = c.sourceIsScreen;
    s.selectedSourceName = "Text Editor — notes.txt";
    const auto p = viewLook(s).placeholder;
    // Has to be fatal: the comparison below reads the expected look, which is there only when both
    // sides agree.
    ASSERT_EQ(p.has_value(), c.expected.has_value());
    if (p) {
        EXPECT_EQ(p->symbol, c.expected->symbol);
        EXPECT_EQ(p->text, c.expected->text);
    }
}

// The rows also fix which reason wins when several apply. A preview beats everything, even with
// recordingSelf set and no screen access. Recording this window beats the dialog's question, as
// the last row shows by setting both. The dialog's question in turn replaces the advice to open
// the window, and sourceIsScreen then only changes "window" to "screen" in it.
INSTANTIATE_TEST_SUITE_P(
    Cases, PreviewPlaceholders,
    testing::Values(
        PlaceholderCase{"a picture hides every placeholder", true, true, false, std::nullopt},
        PlaceholderCase{"recording this window", false, true, true,
                        PlaceholderLook{"record.circle", "Recording this window\nNo live preview here, so it doesn't "
                                                         "show itself inside itself"}},
        PlaceholderCase{"no window on screen", false, false, true,
                        PlaceholderLook{"macwindow", "Text Editor — notes.txt has no window on screen\nOpen it, or "
                                                     "bring it back if it's minimized"}},
        PlaceholderCase{"no permission", false, false, false,
                        PlaceholderLook{"macwindow", "Click Record once to allow screen recording"}},
        PlaceholderCase{"a window the desktop's dialog will share", false, false, true,
                        PlaceholderLook{"macwindow", "Record will ask which window to share."}, true},
        PlaceholderCase{"the screen the desktop's dialog will share", false, false, true,
                        PlaceholderLook{"macwindow", "Record will ask which screen to share."}, true, true},
        PlaceholderCase{"recording this window before the dialog's", false, true, true,
                        PlaceholderLook{"record.circle", "Recording this window\nNo live preview here, so it "
                                                         "doesn't show itself inside itself"},
                        true}));

} // namespace

// Play and the folder button name the programs the desktop opens them with,
// and say only what they do when it names none.
struct NamesCase {
    const char* name;
    QString player;
    QString fileManager;
    QString playTip;
    QString folderTip;
};

void PrintTo(const NamesCase& c, std::ostream* os) { *os << c.name; }

class ViewLookDesktopNames : public testing::TestWithParam<NamesCase> {};

TEST_P(ViewLookDesktopNames, NameTheDesktopsPrograms)
{
    const NamesCase& c = GetParam();
    // Only the two names are filled in, so the tool tips are checked for a state that is otherwise
    // the default.
    ViewState s;
    s.videoPlayerName = c.player;
    s.fileManagerName = c.fileManager;
    const ViewLook v = viewLook(s);
    EXPECT_EQ(v.play.toolTip, c.playTip);
    EXPECT_EQ(v.folderToolTip, c.folderTip);
}

// Without a name the play tip just ends earlier, while the folder tip falls back to "the File
// Manager". The case names become part of the test names here, where GoogleTest accepts only
// letters, digits and underscores, so a new row needs a name without spaces, unlike those in the
// tables above.
INSTANTIATE_TEST_SUITE_P(
    Table, ViewLookDesktopNames,
    testing::Values(NamesCase{"named", "Videos", "Files", "Play the last recording in Videos",
                              "Show recordings in Files"},
                    NamesCase{"none", "", "", "Play the last recording", "Show recordings in the File Manager"}),
    [](const testing::TestParamInfo<NamesCase>& info) { return std::string(info.param.name); });
