// The Preferences window on the headless session's X server, driven as a user
// drives it: the pointer and the keyboard through xdotool. Each change lands
// in the settings file; the window shows what changes elsewhere and what the
// file holds, its default when that cannot be read; a take begun after the
// window changed the rate and the pointer follows them in the saved movie.

#include "integration/FixtureProcess.h"
#include "integration/MervaneProcess.h"
#include "integration/RecorderTakeTest.h"
#include "integration/ScreenTestSupport.h"

#include "platform/Services.h"
#include "recorder/Recorder.h"
#include "recorder/SettingKeys.h"
#include "support/MovieProbe.h"
#include "support/TestEnvironment.h"
#include "ui/AppDelegate.h"
#include "ui/ChoiceSegments.h"
#include "ui/PreferencesWindow.h"
#include "ui/RecorderView.h"
#include "ui/SettingRow.h"
#include "ui/ToggleSwitch.h"

#include <QCursor>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QKeySequenceEdit>
#include <QLabel>
#include <QMenu>
#include <QScreen>
#include <QTimer>
#include <QToolButton>
#include <QWindow>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

using namespace std::chrono_literals;

namespace {

constexpr auto kShownWithin = 5s;
constexpr auto kWrittenWithin = 5s;
// The key field listens this long after the last press (Qt's own second), and more.
constexpr auto kKeysSettleWithin = 4s;
// Counted pictures of the take, away from its start and stop.
constexpr double kCountFromSeconds = 1.0;
constexpr double kCountToSeconds = 4.0;
constexpr double kTakeSeconds = 5.0;
constexpr double kMostMissedShare = 0.05;

// The value of `key` as the settings file on disk spells it; none when the
// file has no line for it.
std::optional<QString> fileValue(const char* key)
{
    const QString prefix = QString::fromLatin1(key) + "=";
    for (const QString& line : testenv::readFile(testenv::settingsFile()).split('\n'))
        if (line.startsWith(prefix))
            return line.mid(prefix.size());
    return std::nullopt;
}

// What the window shows for `key`, spelled as the file spells it.
QString shown(const PreferencesWindow& window, const SettingKey& key)
{
    switch (key.kind) {
    case SettingKind::toggle:
        return window.toggle(key)->isChecked() ? "true" : "false";
    case SettingKind::choice:
        return key.choices[size_t(window.segments(key)->chosen())].value;
    case SettingKind::keys:
        return window.keysField(key)->keySequence().toString(QKeySequence::PortableText);
    case SettingKind::microphone:
        return window.microphoneRow()->value();
    case SettingKind::hidden:
        break;
    }
    return {};
}

// Every key the window shows, as it shows it, for a failure's message.
std::string everythingShown(const PreferencesWindow& window)
{
    QStringList out;
    for (const SettingKey& k : settingKeys::kAll)
        if (k.kind != SettingKind::hidden)
            out << QString::fromLatin1(k.name) + "=" + shown(window, k);
    return out.join(' ').toStdString();
}

QList<SettingKey> userFacingKeys(SettingKind kind)
{
    QList<SettingKey> keys;
    for (const SettingKey& k : settingKeys::kAll)
        if (k.kind == kind)
            keys << k;
    return keys;
}

// A click of the left button at `where` in `widget`, through the X server.
void click(QWidget* widget, QPoint where)
{
    const QPoint at = widget->mapToGlobal(where);
    runTool("xdotool", {"mousemove", "--sync", QString::number(at.x()), QString::number(at.y()), "click", "1"});
}

void click(QWidget* widget) { click(widget, widget->rect().center()); }

class PreferencesWindowTest : public RecorderTakeTest {
protected:
    void open()
    {
        rec = std::make_unique<Recorder>(platform::linuxServices());
        window = std::make_unique<PreferencesWindow>(rec.get());
        window->move(40, 40);
        ASSERT_NO_FATAL_FAILURE(showOnScreen(*window));
    }

    // Shown, mapped where the window manager put it, and given the keyboard.
    static void showOnScreen(QWidget& widget)
    {
        widget.show();
        ASSERT_TRUE(testenv::waitUntil(
            [&] { return widget.windowHandle() && widget.windowHandle()->isExposed(); }, kShownWithin));
        focusWindow(uint32_t(widget.winId()));
        testenv::spin(300ms); // the window manager's placement reaches Qt
    }

    // Writes the settings file as another program would: a new file put in place.
    static void writeFileElsewhere(const QByteArray& content)
    {
        const QString path = testenv::settingsFile();
        ASSERT_TRUE(testenv::writeFile(path + ".new", content));
        QFile::remove(path);
        ASSERT_TRUE(QFile::rename(path + ".new", path));
    }

    std::unique_ptr<Recorder> rec;
    std::unique_ptr<PreferencesWindow> window;
};

TEST_F(PreferencesWindowTest, EveryControlWritesItsKeyToTheSettingsFile)
{
    ASSERT_NO_FATAL_FAILURE(open());

    // Each switch once: the opposite of its default.
    for (const SettingKey& key : userFacingKeys(SettingKind::toggle)) {
        const QString flipped = QLatin1String(key.fallback) == QLatin1String("true") ? "false" : "true";
        EXPECT_EQ(shown(*window, key), key.fallback) << key.name;
        click(window->toggle(key));
        EXPECT_TRUE(testenv::waitUntil([&] { return fileValue(key.name) == flipped; }, kWrittenWithin))
            << key.name << ": " << fileValue(key.name).value_or("(none)").toStdString();
        EXPECT_EQ(shown(*window, key), flipped) << key.name;
    }

    // Each choice: its last segment (never the default), then its first.
    for (const SettingKey& key : userFacingKeys(SettingKind::choice)) {
        ChoiceSegments* segments = window->segments(key);
        for (const int index : {int(key.choices.size()) - 1, 0}) {
            const QString value = key.choices[size_t(index)].value;
            click(segments, segments->segmentRect(index).center());
            EXPECT_TRUE(testenv::waitUntil([&] { return fileValue(key.name) == value; }, kWrittenWithin))
                << key.name << " " << value.toStdString();
            EXPECT_EQ(segments->chosen(), index) << key.name;
        }
    }

    // New keys pressed into the first key field; the second one cleared.
    const QList<SettingKey> keyFields = userFacingKeys(SettingKind::keys);
    ASSERT_GE(keyFields.size(), 2);
    click(window->keysField(keyFields[0]));
    runTool("xdotool", {"key", "ctrl+shift+F9"});
    EXPECT_TRUE(testenv::waitUntil([&] { return fileValue(keyFields[0].name) == "Ctrl+Shift+F9"; }, kKeysSettleWithin))
        << fileValue(keyFields[0].name).value_or("(none)").toStdString();
    auto* clear = window->keysField(keyFields[1])->findChild<QToolButton*>();
    ASSERT_NE(clear, nullptr);
    ASSERT_TRUE(testenv::waitUntil([&] { return clear->isVisible(); }, kShownWithin));
    click(clear);
    EXPECT_TRUE(testenv::waitUntil([&] { return fileValue(keyFields[1].name) == ""; }, kWrittenWithin))
        << fileValue(keyFields[1].name).value_or("(none)").toStdString();

    // The microphone: its menu, then "No Microphone" in it.
    SettingRow* mic = window->microphoneRow();
    auto* menuButton = mic->findChild<QToolButton*>();
    ASSERT_NE(menuButton, nullptr);
    // The menu runs a loop of its own while open: its entry is clicked from
    // a timer of that loop.
    bool noneListed = false;
    QTimer entryClick;
    entryClick.setInterval(100ms);
    QObject::connect(&entryClick, &QTimer::timeout, [&] {
        if (!mic->menu()->isVisible())
            return;
        entryClick.stop();
        for (QAction* a : mic->menu()->actions())
            if (a->text() == MicOption::none().name) {
                noneListed = true;
                click(mic->menu(), mic->menu()->actionGeometry(a).center());
                return;
            }
        mic->menu()->close();
    });
    entryClick.start();
    click(menuButton);
    EXPECT_TRUE(testenv::waitUntil([&] { return !entryClick.isActive() && !mic->menu()->isVisible(); }, kShownWithin));
    EXPECT_TRUE(noneListed);
    EXPECT_TRUE(testenv::waitUntil([&] { return fileValue(settingKeys::mic.name) == MicOption::none().id; },
                                   kWrittenWithin));
    EXPECT_TRUE(testenv::waitUntil([&] { return mic->value() == MicOption::none().name; }, kShownWithin));
}

TEST_F(PreferencesWindowTest, ShowsWhatTheMainWindowAndAnotherProgramChange)
{
    ASSERT_NO_FATAL_FAILURE(open());
    RecorderView main(rec.get());
    main.move(900, 40);
    ASSERT_NO_FATAL_FAILURE(showOnScreen(main));

    // The main window's own switch, clicked.
    ASSERT_EQ(shown(*window, settingKeys::muteMyVoice), "false");
    click(main.muteSwitch(), {main.muteSwitch()->width() - 8, main.muteSwitch()->height() / 2});
    EXPECT_TRUE(testenv::waitUntil([&] { return shown(*window, settingKeys::muteMyVoice) == "true"; }, kShownWithin));

    // The file, put in place by another program while the window is open.
    ASSERT_NO_FATAL_FAILURE(writeFileElsewhere("[General]\nframeRate=60\nquality=best\nshowCursor=false\n"
                                               "toggleShortcut=Meta+F8\nnotifications=false\n"));
    EXPECT_TRUE(testenv::waitUntil(
        [&] {
            return shown(*window, settingKeys::frameRate) == "60" && shown(*window, settingKeys::quality) == "best" &&
                   shown(*window, settingKeys::showCursor) == "false" &&
                   shown(*window, settingKeys::toggleShortcut) == "Meta+F8" &&
                   shown(*window, settingKeys::notifications) == "false";
        },
        kShownWithin))
        << everythingShown(*window) << "\nfile: " << testenv::readFile(testenv::settingsFile()).toStdString();
    // And once more, as a hand edit in place (the same file written over).
    ASSERT_TRUE(testenv::writeFile(testenv::settingsFile(), "[General]\nframeRate=30\nquality=smaller\n"));
    EXPECT_TRUE(testenv::waitUntil(
        [&] {
            return shown(*window, settingKeys::frameRate) == "30" &&
                   shown(*window, settingKeys::quality) == "smaller" &&
                   shown(*window, settingKeys::showCursor) == "true" &&
                   shown(*window, settingKeys::muteMyVoice) == "false";
        },
        kShownWithin))
        << everythingShown(*window) << "\nfile: " << testenv::readFile(testenv::settingsFile()).toStdString();
}

struct UnreadableCase {
    const char* name;
    const SettingKey* key;
    const char* readable; // a value of the key other than its default
    QByteArray line;      // as it stands in the file
};

void PrintTo(const UnreadableCase& c, std::ostream* os) { *os << c.name; }

class UnreadableValues : public PreferencesWindowTest, public testing::WithParamInterface<UnreadableCase> {};

// A value that reads as its default shows the default, before the window
// opens and when written while it is open.
TEST_P(UnreadableValues, ShowTheDefault)
{
    const UnreadableCase& c = GetParam();
    // The key set away from its default first, so that showing the default is news.
    ASSERT_TRUE(testenv::writeFile(testenv::settingsFile(),
                                   QByteArray("[General]\n") + c.key->name + "=" + c.readable + "\n"));
    ASSERT_NO_FATAL_FAILURE(open());
    ASSERT_EQ(shown(*window, *c.key), c.readable);

    // The bad line last: an open quote or a joining backslash takes the lines after it along.
    ASSERT_NO_FATAL_FAILURE(writeFileElsewhere(QByteArray("[General]\nkeepTracks=true\n") + c.line + "\n"));
    EXPECT_TRUE(testenv::waitUntil([&] { return shown(*window, settingKeys::keepTracks) == "true"; }, kShownWithin));
    EXPECT_EQ(shown(*window, *c.key), c.key->fallback);

    window.reset();
    PreferencesWindow again(rec.get());
    EXPECT_EQ(shown(again, *c.key), c.key->fallback);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, UnreadableValues,
    testing::Values(
        UnreadableCase{"rateOutOfRange", &settingKeys::frameRate, "60", "frameRate=45"},
        UnreadableCase{"rateNotANumber", &settingKeys::frameRate, "60", "frameRate=sixty"},
        UnreadableCase{"rateTooLong", &settingKeys::frameRate, "60", "frameRate=6000000000000000000000000000060"},
        UnreadableCase{"qualityUnknown", &settingKeys::quality, "best", "quality=ultra"},
        UnreadableCase{"cursorNotABoolean", &settingKeys::showCursor, "false", "showCursor=perhaps"},
        UnreadableCase{"notificationsOpenQuote", &settingKeys::notifications, "false", "notifications=\"false"},
        UnreadableCase{"muteJoinsTheNextLine", &settingKeys::muteMyVoice, "true", "muteMyVoice=true\\"},
        UnreadableCase{"keysTooLong", &settingKeys::toggleShortcut, "Meta+F7",
                       "toggleShortcut=" + QByteArray(300, 'x')}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PreferencesWindowTest, EveryTextFitsAtTheSizeItOpensAt)
{
    ASSERT_NO_FATAL_FAILURE(open());
    EXPECT_GE(window->width(), window->minimumSizeHint().width());
    EXPECT_GE(window->height(), window->minimumSizeHint().height());
    const QRect inside = window->rect();
    int labels = 0;
    for (QLabel* label : window->findChildren<QLabel*>()) {
        if (!label->isVisible() || label->text().isEmpty())
            continue;
        ++labels;
        const QRect where(label->mapTo(window.get(), QPoint(0, 0)), label->size());
        EXPECT_TRUE(inside.contains(where)) << label->text().toStdString();
        if (label->wordWrap())
            EXPECT_GE(label->height(), label->heightForWidth(label->width())) << label->text().toStdString();
        else
            EXPECT_GE(label->width(), label->fontMetrics().horizontalAdvance(label->text()))
                << label->text().toStdString();
    }
    EXPECT_GT(labels, 0);
    // A picture of it beside the main window's (MERVANE_SCREENSHOT_DIR, else the build folder).
    const QString folder = qEnvironmentVariable("MERVANE_SCREENSHOT_DIR", MERVANE_BINARY_DIR "/screenshots");
    QDir().mkpath(folder);
    EXPECT_TRUE(window->grab().save(folder + "/preferences.png"));
    for (QWidget* control : window->findChildren<QWidget*>()) {
        if (!qobject_cast<ChoiceSegments*>(control) && !qobject_cast<ToggleSwitch*>(control) &&
            !qobject_cast<QKeySequenceEdit*>(control))
            continue;
        const QRect where(control->mapTo(window.get(), QPoint(0, 0)), control->size());
        EXPECT_TRUE(inside.contains(where)) << control->accessibleName().toStdString();
        EXPECT_GE(control->width(), control->minimumSizeHint().width()) << control->accessibleName().toStdString();
    }
    // Each segment holds its label.
    for (ChoiceSegments* segments : window->findChildren<ChoiceSegments*>())
        for (int i = 0; i < segments->labels().size(); ++i)
            EXPECT_GE(segments->segmentRect(i).width(),
                      segments->fontMetrics().horizontalAdvance(segments->labels()[i]))
                << segments->labels()[i].toStdString();
}

// New keys for starting a take, pressed into the window of a running shell:
// from another window they start a take at once, and the old keys no longer do.
TEST_F(PreferencesWindowTest, NewShortcutKeysWorkAtOnceInPlaceOfTheOld)
{
    FixtureProcess other({"--class", "Other", "--window", "320x240+1400+700"});
    ASSERT_TRUE(other.ready());
    AppDelegate shell;
    shell.setTerminate([] {});
    shell.applicationDidFinishLaunching(platform::linuxServices());
    Recorder& recorder = *shell.recorder();
    recorder.setSourceID("screen");
    const auto logged = [](const QString& line) { return !testenv::logLines().filter(line).isEmpty(); };
    ASSERT_TRUE(testenv::waitUntil([&] { return logged("  global shortcut toggle Ctrl+Alt+R: bound"); }, kShownWithin));

    shell.showPreferences();
    PreferencesWindow& preferences = *shell.preferences();
    ASSERT_NO_FATAL_FAILURE(showOnScreen(preferences));
    click(preferences.keysField(settingKeys::toggleShortcut));
    runTool("xdotool", {"key", "ctrl+shift+F9"});
    ASSERT_TRUE(testenv::waitUntil([&] { return logged("  global shortcut toggle Ctrl+Shift+F9: bound"); },
                                   kKeysSettleWithin));

    focusWindow(other.window());
    pressKeys("ctrl+alt+r");
    testenv::spin(1500ms);
    EXPECT_EQ(recorder.state(), Recorder::State::idle);
    EXPECT_FALSE(logged("  global shortcut toggle pressed"));

    pressKeys("ctrl+shift+F9");
    EXPECT_TRUE(testenv::waitUntil([&] { return logged("  global shortcut toggle pressed"); }, kShownWithin));
    ASSERT_TRUE(testenv::waitUntil([&] { return recorder.state() == Recorder::State::recording; }, 30s))
        << recorder.message().value_or("").toStdString();
    ASSERT_NO_FATAL_FAILURE(stopAndSave(recorder));
}

enum class ChangedBy { theWindow, anotherProgram };

void PrintTo(ChangedBy how, std::ostream* os) { *os << (how == ChangedBy::theWindow ? "theWindow" : "anotherProgram"); }

class NextTake : public PreferencesWindowTest, public testing::WithParamInterface<ChangedBy> {};

// 60 pictures a second and no pointer, chosen in the window or written into
// the file by another program while Mervane runs: the next take of a screen
// with a moving window and the pointer over plain green follows both.
TEST_P(NextTake, FollowsTheRateAndThePointerChosenMeanwhile)
{
    FixtureProcess backdrop(
        {"--class", "Backdrop", "--window", "1920x1080+0+0", "--pattern", "solid", "--color", "00ff00"});
    ASSERT_TRUE(backdrop.ready());
    FixtureProcess moving({"--class", "ChatGPT", "--animate", "--animate-gaps", "8", "--window", "640x400+1200+80"});
    ASSERT_TRUE(moving.ready());

    if (GetParam() == ChangedBy::theWindow) {
        ASSERT_NO_FATAL_FAILURE(open());
        ChoiceSegments* rate = window->segments(settingKeys::frameRate);
        click(rate, rate->segmentRect(1).center());
        click(window->toggle(settingKeys::showCursor));
        ASSERT_TRUE(testenv::waitUntil(
            [&] {
                return fileValue(settingKeys::frameRate.name) == "60" &&
                       fileValue(settingKeys::showCursor.name) == "false";
            },
            kWrittenWithin));
        window->close();
        rec->setSourceID("screen");
    } else {
        // The recorder has read and written the file before it changes under it.
        rec = std::make_unique<Recorder>(platform::linuxServices());
        rec->setSourceID("screen");
        ASSERT_TRUE(testenv::waitUntil([] { return fileValue(settingKeys::source.name) == "screen"; }, kWrittenWithin));
        ASSERT_NO_FATAL_FAILURE(writeFileElsewhere("[General]\nsource=screen\nframeRate=60\nshowCursor=false\n"));
    }

    const QPoint pointer(700, 500);
    QCursor::setPos(QGuiApplication::primaryScreen(), pointer);
    ASSERT_TRUE(testenv::waitUntil([&] { return QCursor::pos() == pointer; }, 2s));
    rec->setSavePath(Recorder::SavePath::live);
    ASSERT_NO_FATAL_FAILURE(startTake(*rec));
    ASSERT_TRUE(testenv::waitUntil([&] { return rec->elapsed() >= kTakeSeconds; }, 60s));
    ASSERT_NO_FATAL_FAILURE(stopAndSave(*rec));
    ASSERT_TRUE(rec->lastFile());
    const QString movie = *rec->lastFile();

    const std::vector<double> times = movieprobe::pictureTimes(movie);
    const auto counted = std::count_if(times.begin(), times.end(),
                                       [](double t) { return t >= kCountFromSeconds && t < kCountToSeconds; });
    const double expected = 60 * (kCountToSeconds - kCountFromSeconds);
    EXPECT_LE(double(counted), expected + 1);
    EXPECT_GE(double(counted), expected * (1 - kMostMissedShare));
    std::printf("60 a second chosen meanwhile: %lld pictures in %.0f s\n", static_cast<long long>(counted),
                kCountToSeconds - kCountFromSeconds);

    for (const double at : {1.0, 3.0}) {
        const QImage picture = movieprobe::picture(movie, at);
        ASSERT_EQ(picture.size(), QSize(1920, 1080)) << at;
        const int notGreen = screentest::pointerPixels(picture, pointer, Qt::green);
        EXPECT_EQ(notGreen, 0) << at;
    }
}

INSTANTIATE_TEST_SUITE_P(Changes, NextTake, testing::Values(ChangedBy::theWindow, ChangedBy::anotherProgram),
                         [](const auto& info) {
                             return std::string(info.param == ChangedBy::theWindow ? "theWindow" : "anotherProgram");
                         });

} // namespace
