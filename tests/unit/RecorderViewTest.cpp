#include "ui/RecorderView.h"
#include "recorder/Recorder.h"
#include "support/RecorderTestAccess.h"
#include "support/TestEnvironment.h"
#include "ui/BigButton.h"
#include "ui/ElidedLabel.h"
#include "ui/PreviewCard.h"
#include "ui/SettingRow.h"
#include "ui/StatusPill.h"
#include "ui/ToggleSwitch.h"

#include <QFile>
#include <QMenu>

#include <gtest/gtest.h>

using namespace std::chrono_literals;
using State = Recorder::State;
using T = RecorderTestAccess;

namespace {

struct Entry {
    QString title;
    bool checked;
    bool separator;
    friend bool operator==(const Entry&, const Entry&) = default;
};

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
    void SetUp() override { QFile::remove(testenv::home() + "/.config/Mervane/Mervane.conf"); }
    // Lets the queued change announcements reach the view.
    static void settle() { testenv::spin(20ms); }
};

TEST_F(RecorderViewTest, IdleWithoutRecordingsThenRecordingThenBackWithAMessage)
{
    Recorder rec({});
    T::setLastFile(rec, std::nullopt); // nothing recorded yet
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

    T::setLastFile(rec, QString("/videos/Mervane 2025-01-31 at 14.05.09.mp4"));
    T::setState(rec, State::recording);
    T::setElapsed(rec, 65);
    rec.setMessage(QString("Recording ChatGPT · no mic"));
    settle();
    EXPECT_EQ(view.pill()->look().text, "REC 1:05");
    EXPECT_EQ(view.recordButton()->title(), "Stop · 1:05");
    EXPECT_EQ(view.recordButton()->symbol(), "stop.fill");
    EXPECT_EQ(view.recordButton()->toolTip(), "Stop and save (⌘R)");
    EXPECT_EQ(view.recordButton()->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_R)); // kept through title changes
    EXPECT_TRUE(view.recordButton()->isEnabled());
    EXPECT_FALSE(view.playButton()->isEnabled());
    EXPECT_FALSE(view.appRow()->menuEnabled());
    EXPECT_FALSE(view.inputRow()->menuEnabled());
    EXPECT_TRUE(view.outputRow()->menuEnabled());
    EXPECT_TRUE(view.muteSwitch()->isEnabled());
    EXPECT_EQ(view.previewCard()->badgeText(), QString("REC 1:05"));
    EXPECT_EQ(view.previewCard()->border().width, 2);
    EXPECT_TRUE(view.messageLabel()->isHidden());

    T::setState(rec, State::saving);
    settle();
    EXPECT_EQ(view.recordButton()->title(), "Saving…");
    EXPECT_FALSE(view.recordButton()->isEnabled());
    EXPECT_FALSE(view.playButton()->isEnabled());

    T::setState(rec, State::idle);
    rec.setMessage(QString("Saved Mervane 2025-01-31 at 14.05.09.mp4 (1:05)"));
    settle();
    EXPECT_TRUE(view.playButton()->isEnabled());
    EXPECT_FALSE(view.messageLabel()->isHidden());
    EXPECT_EQ(view.messageLabel()->fullText(), "Saved Mervane 2025-01-31 at 14.05.09.mp4 (1:05)");
    EXPECT_EQ(view.previewCard()->border().width, 1);
}

TEST_F(RecorderViewTest, ALongMessageIsShortenedInTheMiddleOnOneLine)
{
    Recorder rec({});
    RecorderView view(&rec);
    view.resize(380, 600);
    view.show();
    const QString text = "Recording stopped: the window went away\nSaved Mervane 2025-01-31 at 14.05.09.mp4 (1:05)";
    rec.setMessage(text);
    // The label shows once the layout has given it its room.
    ASSERT_TRUE(
        testenv::waitUntil([&] { return view.messageLabel()->isVisible() && view.messageLabel()->width() > 0; }, 2s));
    settle();
    const QString shown = view.messageLabel()->shownText();
    EXPECT_FALSE(shown.contains('\n'));
    EXPECT_TRUE(shown.startsWith("Recording")) << shown.toStdString();
    EXPECT_TRUE(shown.endsWith("(1:05)")) << shown.toStdString();
    EXPECT_TRUE(shown.contains(QChar(0x2026))) << shown.toStdString();
    EXPECT_LE(view.messageLabel()->fontMetrics().horizontalAdvance(shown), view.messageLabel()->width());
}

TEST_F(RecorderViewTest, InputAndOutputMenusMarkTheChosenDeviceAndChooseOnClick)
{
    Recorder rec({});
    T::setMics(rec, {MicOption::automatic(), MicOption::none(), {"usb-mic", "USB Mic"}});
    rec.setMicID("usb-mic");
    T::setOutputs(rec, {{"speakers", "Speakers"}, {"headphones", "Headphones"}});
    T::setCurrentOutputUID(rec, "headphones");

    QMenu input;
    RecorderView::fillInputMenu(&input, &rec);
    EXPECT_EQ(entries(input),
              (QList<Entry>{{"Automatic", false, false}, {"No Microphone", false, false}, {"USB Mic", true, false}}));
    input.actions()[1]->trigger();
    EXPECT_EQ(rec.micID(), "none");

    QMenu output;
    RecorderView::fillOutputMenu(&output, &rec);
    EXPECT_EQ(entries(output), (QList<Entry>{{"Speakers", false, false}, {"Headphones", true, false}}));
}

TEST_F(RecorderViewTest, AppMenuMarksEntireScreenOnlyForTheScreenAndEndsWithRefresh)
{
    Recorder rec({});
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
    T::setPreview(rec, still);
    settle();
    EXPECT_TRUE(view.previewCard()->showsImage());
    EXPECT_FALSE(view.previewCard()->placeholder().has_value());
    T::setPreview(rec, std::nullopt);
    settle();
    EXPECT_FALSE(view.previewCard()->showsImage());
    EXPECT_TRUE(view.previewCard()->placeholder().has_value());
}

TEST_F(RecorderViewTest, ShowingTurnsThePreviewOnAndHidingTurnsItOff)
{
    Recorder rec({});
    RecorderView view(&rec);
    EXPECT_FALSE(rec.previewActive());
    view.show();
    EXPECT_TRUE(rec.previewActive());
    view.hide();
    EXPECT_FALSE(rec.previewActive());
}

} // namespace
