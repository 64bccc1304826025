/*
 * Checks that the recorder's window shows the recorder's state and that its controls change it. A
 * test pushes state into a Recorder through reports(rec) or its setters, lets the event loop run,
 * then reads the widgets through the view's accessors. Changes reach the view by queued
 * announcements, so settle() or sync() must stand between a change to the recorder and a check of
 * an existing view. The menus are filled by static functions that read the recorder directly and
 * need no such wait. Further tests measure layout and text widths, and put the texts of kDataTexts
 * through rows, menus, tooltips and the placeholder.
 */
#include "ui/RecorderView.h"
#include "recorder/Recorder.h"
#include "sources/SourceID.h"
#include "support/DataTexts.h"
#include "support/RecorderReports.h"
#include "support/ShownText.h"
#include "support/TestEnvironment.h"
#include "ui/BigButton.h"
#include "ui/MessageLabel.h"
#include "ui/LevelMeters.h"
#include "ui/PreviewCard.h"
#include "ui/RecBadge.h"
#include "ui/SettingRow.h"
#include "ui/StatusPill.h"
#include "ui/ToggleSwitch.h"

#include <QApplication>
#include <QFile>
#include <QFontDatabase>
#include <QLabel>
#include <QMenu>
#include <QSet>
#include <QToolButton>

#include <gtest/gtest.h>

#include <algorithm>

using namespace std::chrono_literals;
using State = Recorder::State;

namespace {

// One menu action in the form the tests compare. A separator is expected with an empty title and
// no mark, as sep() builds it, so whole menus compare with ==.
struct Entry {
    QString title;
    bool checked;
    bool separator;
    friend bool operator==(const Entry&, const Entry&) = default;
};

// Lets GoogleTest print a failed comparison as readable menu lines, for example [x] USB Mic, in
// place of raw bytes.
std::ostream& operator<<(std::ostream& os, const Entry& e)
{
    return os << (e.separator ? "----" : (e.checked ? "[x] " : "[ ] ") + e.title.toStdString());
}

QList<Entry> entries(QMenu& menu)
{
    QList<Entry> out;
    for (QAction* a : menu.actions())
        out.append({a->text(), a->isChecked(), a->isSeparator()});
    return out;
}

Entry sep()
{
    return {{}, false, true};
}

class RecorderViewTest : public testing::Test {
protected:
    void SetUp() override { testenv::clearSettings(); }
    // Lets the queued change announcements reach the view.
    static void settle() { testenv::spin(20ms); }
};

TEST_F(RecorderViewTest, IdleWithoutRecordingsThenRecordingThenBackWithAMessage)
{
    Recorder rec({});
    reports(rec).setLastFile(std::nullopt); // nothing recorded yet
    RecorderView view(&rec);
    view.resize(480, 740);

    EXPECT_EQ(view.pill()->look().text, "Ready");
    EXPECT_EQ(view.recordButton()->title(), "Record");
    EXPECT_TRUE(view.recordButton()->isEnabled());
    EXPECT_FALSE(view.playButton()->isEnabled());
    EXPECT_TRUE(view.appRow()->menuEnabled());
    EXPECT_EQ(view.recordButton()->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_R));
    EXPECT_EQ(view.previewCard()->badgeText(), std::nullopt);
    ASSERT_TRUE(view.previewCard()->placeholder().has_value());
    EXPECT_EQ(view.previewCard()->placeholder()->text, "Click Record once to allow screen recording");

    // The file of an earlier take is known from here on, yet Play must stay off until the state is
    // idle again. The checks below therefore test the state and not a missing file. 65 seconds
    // reads as 1:05.
    reports(rec).setLastFile(QString("/videos/Mervane 2025-01-31 at 14.05.09.mp4"));
    reports(rec).setState(State::recording);
    reports(rec).setElapsed(65);
    rec.setMessage(QString("Recording ChatGPT · no mic"));
    settle();
    EXPECT_EQ(view.pill()->look().text, "REC 1:05");
    EXPECT_EQ(view.recordButton()->title(), "Stop · 1:05");
    EXPECT_EQ(view.recordButton()->symbol(), "stop.fill");
    EXPECT_EQ(view.recordButton()->toolTip(), "Stop and save (Ctrl+R)");
    EXPECT_EQ(view.recordButton()->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_R)); // kept through title changes
    EXPECT_TRUE(view.recordButton()->isEnabled());
    EXPECT_FALSE(view.playButton()->isEnabled());
    // The source and the microphone are locked while a take records; the output and the mute
    // switch stay free to change.
    EXPECT_FALSE(view.appRow()->menuEnabled());
    EXPECT_FALSE(view.inputRow()->menuEnabled());
    EXPECT_TRUE(view.outputRow()->menuEnabled());
    EXPECT_TRUE(view.muteSwitch()->isEnabled());
    EXPECT_EQ(view.previewCard()->badgeText(), QString("REC 1:05"));
    EXPECT_EQ(view.previewCard()->border().width, 2);
    // The message set above stays hidden while the take records; the one set in idle further down
    // is shown.
    EXPECT_TRUE(view.messageLabel()->isHidden());

    reports(rec).setState(State::saving);
    settle();
    EXPECT_EQ(view.recordButton()->title(), "Saving…");
    EXPECT_FALSE(view.recordButton()->isEnabled());
    EXPECT_FALSE(view.playButton()->isEnabled());

    reports(rec).setState(State::idle);
    rec.setMessage(QString("Saved Mervane 2025-01-31 at 14.05.09.mp4 (1:05)"));
    settle();
    EXPECT_TRUE(view.playButton()->isEnabled());
    EXPECT_FALSE(view.messageLabel()->isHidden());
    EXPECT_EQ(view.messageLabel()->fullText(), "Saved Mervane 2025-01-31 at 14.05.09.mp4 (1:05)");
    EXPECT_EQ(view.previewCard()->border().width, 1);
}

TEST_F(RecorderViewTest, TheLevelMetersShowWithATakeAndHideWithout)
{
    Recorder rec({});
    RecorderView view(&rec);
    view.resize(480, 740);
    // isHidden() tells of the widget's own flag, while isVisible() also needs the window to be
    // shown, so this has to come before the checks of visibility.
    view.show();
    LevelMeters& meters = *view.levelMeters();
    EXPECT_TRUE(meters.isHidden()) << "idle";

    reports(rec).setState(State::recording);
    settle();
    EXPECT_TRUE(meters.isVisible());
    EXPECT_TRUE(meters.refreshing());
    // Under the preview, above the rows.
    EXPECT_GT(meters.y(), view.previewCard()->geometry().bottom());
    // The row's position is mapped to the view because it may lie in a nested widget, where its
    // own y() would count from another origin.
    EXPECT_LT(meters.geometry().bottom(), view.appRow()->mapTo(&view, QPoint(0, 0)).y());
    EXPECT_EQ(meters.shownName(LevelMeters::Meter::application), rec.selectedSourceName());
    EXPECT_EQ(meters.shows(LevelMeters::Meter::microphone), LevelMeters::Shows::level);

    rec.setMuteMyVoice(true);
    settle();
    EXPECT_EQ(meters.shows(LevelMeters::Meter::microphone), LevelMeters::Shows::muted);
    rec.setMuteMyVoice(false);
    reports(rec).setPaused(true);
    settle();
    EXPECT_TRUE(meters.isVisible()) << "paused: shown, empty";
    EXPECT_FALSE(meters.refreshing());
    reports(rec).setPaused(false);
    settle();
    EXPECT_TRUE(meters.refreshing());

    // No settle() here: hiding and showing the view must stop and start the refresh at once,
    // without a queued announcement.
    view.hide();
    EXPECT_FALSE(meters.refreshing()) << "the window hidden";
    view.show();
    EXPECT_TRUE(meters.refreshing());

    for (const State after : {State::saving, State::idle}) {
        reports(rec).setState(after);
        settle();
        EXPECT_TRUE(meters.isHidden()) << Recorder::stateName(after).toStdString();
        EXPECT_FALSE(meters.refreshing());
    }
}

// Every part of the window lies inside it and gets at least the room its
// text needs, at the window's width, while a long take records with a long
// name and the meters shown.
TEST_F(RecorderViewTest, EveryTextFitsAtTheWindowsWidthWhileRecording)
{
    Recorder rec({});
    reports(rec).setState(State::recording);
    // 14399 seconds, that is 3 h 59 min 59 s: a take of hours needs a longer time text than one of
    // minutes.
    reports(rec).setElapsed(3 * 3600 + 59 * 60 + 59);
    RecorderView view(&rec);
    view.resize(480, 740);
    view.show();
    settle();
    ASSERT_TRUE(view.levelMeters()->isVisible());
    // findChildren() goes down through all levels. Hidden parts have no room to check, and a child
    // that is a window of its own, such as a menu, is not placed inside the view.
    for (QWidget* part : view.findChildren<QWidget*>()) {
        if (!part->isVisible() || part->isWindow())
            continue;
        const QRect at(part->mapTo(&view, QPoint(0, 0)), part->size());
        const std::string name = part->metaObject()->className();
        EXPECT_TRUE(view.rect().contains(at)) << name;
        EXPECT_GE(part->width(), part->minimumSizeHint().width()) << name;
    }
    // The buttons' titles whole, not shortened.
    for (const BigButton* button : {view.recordButton(), view.pauseButton(), view.playButton()})
        EXPECT_EQ(button->shownTitle().toStdString(), button->title().toStdString());
    const QFontMetrics fm = view.levelMeters()->fontMetrics();
    // The bar's width is compared with the words "Not recorded", measured in the meters' own font,
    // so that this text fits in either meter.
    for (const auto meter : {LevelMeters::Meter::application, LevelMeters::Meter::microphone})
        EXPECT_GE(view.levelMeters()->parts(meter).bar.width(), fm.horizontalAdvance("Not recorded"));
}

TEST_F(RecorderViewTest, ALongMessageWrapsWholeOntoLinesThatFitTheWindow)
{
    struct Case {
        const char* what;
        QString text;
    };
    const QString path = "/tmp/" + QString(90, 'x') + ".mp4"; // wider than the room: broken inside
    const std::vector<Case> cases = {
        {"two lines, the second wrapped",
         "Recording stopped: the window went away\nSaved Mervane 2025-01-31 at 14.05.09.mp4 (1:05)"},
        {"a path longer than a line", "Save failed: disk full\nThe recording is kept in " + path +
                                          "; Mervane tries to save it again when it next starts."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Recorder rec({});
        RecorderView view(&rec);
        view.resize(380, 600);
        view.show();
        rec.setMessage(c.text);
        MessageLabel* label = view.messageLabel();
        // The label shows once the layout has given it its room.
        ASSERT_TRUE(testenv::waitUntil([&] { return label->isVisible() && label->width() > 0; }, 2s));
        settle();
        const QStringList lines = label->shownLines();
        const QString all = lines.join("|");
        // Every character is shown, in order; nothing stands for a cut.
        QString shown = lines.join(QString()), whole = c.text;
        // Wrapping may swallow the space at a break, and a newline only ends a line, so both are
        // dropped before the comparison; the other characters have to match in order.
        shown.remove(' ');
        whole.remove(' ').remove('\n');
        EXPECT_EQ(shown, whole) << all.toStdString();
        EXPECT_FALSE(all.contains(QChar(0x2026))) << all.toStdString();
        // Both texts hold one newline, so an unwrapped message would have two lines; more than two
        // proves that wrapping took place.
        EXPECT_GT(lines.size(), c.text.count('\n') + 1) << all.toStdString();
        // Each line fits the label, each word that can is whole on one line
        // (the file's name among them), and the label is high enough for
        // every line and inside the window.
        for (const QString& line : lines)
            EXPECT_LE(label->fontMetrics().horizontalAdvance(line), label->width()) << line.toStdString();
        // QString(c.text) makes a copy, as replace() changes its string in place. A word wider
        // than the label, like the path with its 90 letters, has to be broken and is passed over.
        for (const QString& word : QString(c.text).replace('\n', ' ').split(' ', Qt::SkipEmptyParts)) {
            if (label->fontMetrics().horizontalAdvance(word) <= label->width()) {
                EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [&](const QString& l) { return l.contains(word); }))
                    << word.toStdString() << " in " << all.toStdString();
            }
        }
        EXPECT_GE(label->height(), int(lines.size()) * label->fontMetrics().lineSpacing());
        EXPECT_LE(label->mapTo(&view, QPoint(0, label->height())).y(), view.height());
        EXPECT_LE(label->mapTo(&view, QPoint(label->width(), 0)).x(), view.width());
    }
}

TEST_F(RecorderViewTest, InputAndOutputMenusMarkTheChosenDeviceAndChooseOnClick)
{
    Recorder rec({});
    reports(rec).setMics({MicOption::automatic(), MicOption::none(), {"usb-mic", "USB Mic"}});
    rec.setMicID("usb-mic");
    reports(rec).setOutputs({{"speakers", "Speakers"}, {"headphones", "Headphones"}});
    reports(rec).setCurrentOutputUID("headphones");

    QMenu input;
    RecorderView::fillInputMenu(&input, &rec);
    EXPECT_EQ(entries(input),
              (QList<Entry>{{"Automatic", false, false}, {"No Microphone", false, false}, {"USB Mic", true, false}}));
    // The menu keeps the order given to setMics(), with the mark on USB Mic alone. Index 1 is
    // therefore No Microphone, and triggering it stores the id "none".
    input.actions()[1]->trigger();
    EXPECT_EQ(rec.micID(), "none");

    QMenu output;
    RecorderView::fillOutputMenu(&output, &rec);
    EXPECT_EQ(entries(output), (QList<Entry>{{"Speakers", false, false}, {"Headphones", true, false}}));
}

TEST_F(RecorderViewTest, AppMenuMarksEntireScreenOnlyForTheScreenAndEndsWithRefresh)
{
    Recorder rec({});
    // "screenshot" begins with "screen": a prefix match would mark Entire Screen for it, so this
    // case proves that the id is compared whole.
    for (const char* source : {"ChatGPT", "screen", "screenshot"}) {
        rec.setSourceID(source);
        QMenu menu;
        RecorderView::fillAppMenu(&menu, &rec);
        QList<Entry> got = entries(menu);
        ASSERT_GE(got.size(), 4);
        const QList<Entry> tail = got.mid(got.size() - 4);
        EXPECT_EQ(
            tail,
            (QList<Entry>{
                sep(), {"Entire Screen", QString(source) == "screen", false}, sep(), {"Refresh List", false, false}}))
            << source;
        // Every source entry is marked exactly when the recorder says it is selected.
        const auto choices = rec.sourceChoices();
        for (int i = 0; i < choices.size(); ++i)
            EXPECT_EQ(got[i], (Entry{choices[i].label, rec.isSelected(choices[i].id), false}));
        // The tail starts at size - 4, so size - 3 is its second entry. Triggering it changes the
        // source, and the next round sets its own again.
        menu.actions()[got.size() - 3]->trigger(); // Entire Screen
        EXPECT_EQ(rec.sourceID(), "screen");
    }
}

TEST_F(RecorderViewTest, TheMuteSwitchWritesTheSettingAndFollowsIt)
{
    Recorder rec({});
    RecorderView view(&rec);
    EXPECT_FALSE(view.muteSwitch()->isChecked());
    view.muteSwitch()->click();
    EXPECT_TRUE(rec.muteMyVoice());
    rec.setMuteMyVoice(false);
    settle();
    EXPECT_FALSE(view.muteSwitch()->isChecked());
}

TEST_F(RecorderViewTest, ThePreviewImageReplacesThePlaceholder)
{
    Recorder rec({});
    RecorderView view(&rec);
    QImage still(760, 475, QImage::Format_RGB32);
    still.fill(Qt::green);
    // The card shows either an image or a placeholder, not both; taking the image away must bring
    // the placeholder back.
    reports(rec).setPreview(still);
    settle();
    EXPECT_TRUE(view.previewCard()->showsImage());
    EXPECT_FALSE(view.previewCard()->placeholder().has_value());
    reports(rec).setPreview(std::nullopt);
    settle();
    EXPECT_FALSE(view.previewCard()->showsImage());
    EXPECT_TRUE(view.previewCard()->placeholder().has_value());
}

TEST_F(RecorderViewTest, ShowingTurnsThePreviewOnAndHidingTurnsItOff)
{
    Recorder rec({});
    RecorderView view(&rec);
    EXPECT_FALSE(rec.previewActive());
    // The flag is checked without settle(), since showing and hiding must reach the recorder
    // directly. The loop that runs behind the flag is tested in PreviewTest.
    view.show();
    EXPECT_TRUE(rec.previewActive());
    view.hide();
    EXPECT_FALSE(rec.previewActive());
}

// Shown exactly as given, or shortened in the middle where the row has no room.
void expectShownOrShortened(const QString& seen, const QString& data)
{
    if (seen == data)
        return;
    // Looks for the ellipsis that stands for the cut. For "Built-in Microphone" seen as
    // "Built…phone" cut is 5: left(5), "Built", must begin the data, and mid(6), "phone", must end
    // it.
    const qsizetype cut = seen.indexOf(QChar(0x2026));
    ASSERT_GE(cut, 0) << seen.toStdString() << " for " << data.toStdString();
    EXPECT_TRUE(data.startsWith(seen.left(cut))) << seen.toStdString();
    EXPECT_TRUE(data.endsWith(seen.mid(cut + 1))) << seen.toStdString();
}

// The parameter comes in through WithParamInterface because RecorderViewTest already derives from
// testing::Test; TestWithParam would bring in a second Test base.
class DataTextsInTheWindow : public RecorderViewTest, public testing::WithParamInterface<DataText> {};

TEST_P(DataTextsInTheWindow, RowsMenusAndTooltipsShowThemAsGiven)
{
    const QString text = GetParam().text;
    Recorder rec({});
    // The same text serves as app name, window title, device name and message, so each run puts
    // one text through rows, menus and tooltips. The app's two windows give the two source choices
    // expected below, and the id made with 7 picks the first window.
    reports(rec).setApps({{text, {{7, text, true}, {8, "Other", true}}}});
    rec.setSourceID(SourceID::make(text, 7));
    reports(rec).setMics({MicOption::automatic(), MicOption::none(), {"mic", text}});
    rec.setMicID("mic");
    reports(rec).setOutputs({{"out", text}});
    reports(rec).setCurrentOutputUID("out");
    rec.setMessage(text + "\nSaved x.mp4 (0:05)");
    RecorderView view(&rec);
    settle();

    const QList<std::pair<SettingRow*, QString>> rows{
        {view.appRow(), rec.selectedSourceName()}, {view.inputRow(), text}, {view.outputRow(), text}};
    for (const auto& [row, value] : rows) {
        SCOPED_TRACE(row->title().toStdString());
        const auto* button = row->findChild<QToolButton*>();
        ASSERT_NE(button, nullptr);
        // A button may shorten the value to fit, but its tooltip has to carry it whole. Qt reads
        // an ampersand in a button or menu text as a shortcut mark, which is why those texts go
        // through mnemonicText() before they are compared.
        expectShownOrShortened(shown::mnemonicText(button->text()), value);
        EXPECT_EQ(shown::toolTip(button->toolTip()), value);
    }
    EXPECT_EQ(shown::toolTip(view.messageLabel()->toolTip()), *rec.message());
    EXPECT_EQ(shown::toolTip(view.recordButton()->toolTip()), "Start recording " + rec.selectedSourceName() + " (Ctrl+R)");

    QMenu apps;
    RecorderView::fillAppMenu(&apps, &rec);
    const auto choices = rec.sourceChoices();
    ASSERT_EQ(choices.size(), 2);
    EXPECT_TRUE(choices[0].label.startsWith(text));
    for (int i = 0; i < choices.size(); ++i)
        EXPECT_EQ(shown::mnemonicText(apps.actions()[i]->text()), choices[i].label);
    QMenu input;
    RecorderView::fillInputMenu(&input, &rec);
    EXPECT_EQ(shown::mnemonicText(input.actions().last()->text()), text);
    QMenu output;
    RecorderView::fillOutputMenu(&output, &rec);
    EXPECT_EQ(shown::mnemonicText(output.actions().first()->text()), text);
}

TEST_P(DataTextsInTheWindow, ThePlaceholderShowsThemAsGiven)
{
    PreviewCard card;
    ViewLook look;
    look.placeholder = PlaceholderLook{"macwindow", GetParam().text + " has no window on screen\nOpen it"};
    card.setLook(look);
    const QList<QLabel*> texts = card.findChildren<QLabel*>();
    const auto label = std::find_if(texts.begin(), texts.end(), [](const QLabel* l) { return !l->text().isEmpty(); });
    ASSERT_NE(label, texts.end());
    EXPECT_EQ(shown::label(**label), look.placeholder->text);
}

INSTANTIATE_TEST_SUITE_P(Texts, DataTextsInTheWindow, kDataTexts);

// For one scope, the application's font is a test font whose ten digits all
// differ in width, like the proportional digits of many desktop fonts.
class UnevenDigitsFont {
public:
    // The old font is read before the new one is set, so that it can be given back at the end. If
    // loading fails, the family list is empty and value(0) gives an empty name, so a test must
    // check loaded() before it relies on the font.
    UnevenDigitsFont()
        : old_(QApplication::font()),
          id_(QFontDatabase::addApplicationFont(MERVANE_SOURCE_DIR "/tests/fixtures/fonts/UnevenDigits.ttf"))
    {
        QApplication::setFont(QFont(QFontDatabase::applicationFontFamilies(id_).value(0)));
    }
    // The old font comes back before the test font is removed, so the application's font does not
    // name a family that is gone.
    ~UnevenDigitsFont()
    {
        QApplication::setFont(old_);
        QFontDatabase::removeApplicationFont(id_);
    }
    UnevenDigitsFont(const UnevenDigitsFont&) = delete;
    UnevenDigitsFont& operator=(const UnevenDigitsFont&) = delete;

    // addApplicationFont() returns -1 on failure.
    bool loaded() const { return id_ >= 0; }

private:
    QFont old_;
    int id_;
};

TEST_F(RecorderViewTest, ElapsedTimesKeepTheirWidthFromOneMinuteToTwo)
{
    // Declared before the recorder and the view: the widgets are built with the test font, and
    // they are destroyed before it is removed.
    const UnevenDigitsFont font;
    ASSERT_TRUE(font.loaded());
    Recorder rec({});
    reports(rec).setState(State::recording);
    RecorderView view(&rec);
    const auto* badge = view.previewCard()->findChild<RecBadge*>();
    ASSERT_NE(badge, nullptr);
    // The font shows the fault: its digits alone change a text's width.
    const QFontMetrics metrics = badge->fontMetrics();
    ASSERT_NE(metrics.horizontalAdvance("REC 1:11"), metrics.horizontalAdvance("REC 1:00"));

    // Each set collects the different widths seen from 1:00 to 1:59; a single entry at the end
    // means that the width never changed.
    QSet<int> pill, recBadge, button;
    for (int seconds = 60; seconds < 120; ++seconds) {
        reports(rec).setElapsed(seconds);
        // Updates the view directly, which spares sixty waits for the event loop.
        view.sync();
        ASSERT_EQ(badge->text(), "REC " + Recorder::format(seconds));
        pill.insert(view.pill()->sizeHint().width());
        recBadge.insert(badge->sizeHint().width());
        button.insert(view.recordButton()->sizeHint().width());
    }
    EXPECT_EQ(pill.size(), 1) << "status pill";
    EXPECT_EQ(recBadge.size(), 1) << "REC badge";
    EXPECT_EQ(button.size(), 1) << "record button";
}

} // namespace
