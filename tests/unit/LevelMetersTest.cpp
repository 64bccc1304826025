// The level meters as the window shows them, fed by a stand-in for the take:
// each meter reads the peaks it is given, says "Muted" or "Not recorded" in
// place of a bar that would only look broken, and looks at the levels only
// while it is seen and a take goes on.

#include "ui/LevelMeters.h"

#include "support/TestEnvironment.h"

#include <QFontMetrics>
#include <QWidget>

#include <gtest/gtest.h>

using namespace std::chrono_literals;
using Meter = LevelMeters::Meter;
using Shows = LevelMeters::Shows;

namespace {

constexpr double kHalfScaleDb = -6.02;
constexpr int kWindowWidth = 480;

// What the stand-in take hands the meters, and how often it was asked.
// The meters in a window of the main window's width, as its content lays them out.
struct MetersWindow {
    explicit MetersWindow(LevelMeters::Reader read) : meters(new LevelMeters(std::move(read), &window))
    {
        window.resize(kWindowWidth, 100);
        meters->setGeometry(20, 20, kWindowWidth - 40, meters->sizeHint().height());
    }
    QWidget window;
    LevelMeters* meters;
};

struct FakeTake {
    std::optional<SoundLevels> levels = SoundLevels{0.5f, 0.25f};
    int asked = 0;
    LevelMeters::Reader reader()
    {
        return [this] {
            ++asked;
            return levels;
        };
    }
};

MetersLook recording(bool paused = false, bool micMuted = false)
{
    return MetersLook{"ChatGPT", "Test Microphone", paused, micMuted};
}

TEST(LevelMeters, EachMeterReadsItsOwnSoundWhileShown)
{
    FakeTake take;
    MetersWindow shown(take.reader());
    LevelMeters& meters = *shown.meters;
    meters.setLook(recording());
    EXPECT_FALSE(meters.refreshing()) << "not yet on screen";
    shown.window.show();
    ASSERT_TRUE(meters.refreshing());
    // At most 30 looks a second, at the display's rate or below it.
    EXPECT_GE(meters.intervalMs(), 33);
    ASSERT_TRUE(testenv::waitUntil([&] { return meters.looks() >= 3; }, 2s));
    EXPECT_NEAR(meters.application().levelDb(), kHalfScaleDb, 0.01);
    EXPECT_NEAR(meters.microphone().levelDb(), 2 * kHalfScaleDb, 0.01);
    EXPECT_EQ(meters.shows(Meter::application), Shows::level);
    EXPECT_EQ(meters.shows(Meter::microphone), Shows::level);
    EXPECT_EQ(meters.shownName(Meter::application), "ChatGPT");
    EXPECT_EQ(meters.shownName(Meter::microphone), "Test Microphone");
}

struct WordsCase {
    const char* name;
    std::optional<SoundLevels> levels;
    bool micMuted;
    Shows application;
    Shows microphone;
};

void PrintTo(const WordsCase& c, std::ostream* os)
{
    *os << c.name;
}

class LevelMetersWords : public testing::TestWithParam<WordsCase> {};

TEST_P(LevelMetersWords, SayWhatASilentBarWouldHide)
{
    const WordsCase& c = GetParam();
    FakeTake take;
    take.levels = c.levels;
    MetersWindow shown(take.reader());
    LevelMeters& meters = *shown.meters;
    meters.setLook(recording(false, c.micMuted));
    shown.window.show();
    ASSERT_TRUE(testenv::waitUntil([&] { return meters.looks() >= 1; }, 2s));
    EXPECT_EQ(meters.shows(Meter::application), c.application);
    EXPECT_EQ(meters.shows(Meter::microphone), c.microphone);
    // Whatever is said fits where the bar would be, at the window's width.
    for (const Meter m : {Meter::application, Meter::microphone}) {
        const QString words = meters.words(m).value_or(QString());
        EXPECT_LE(meters.fontMetrics().horizontalAdvance(words), meters.parts(m).bar.width()) << words.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Takes, LevelMetersWords,
    testing::Values(WordsCase{"BothHeard", SoundLevels{0.5f, 0.5f}, false, Shows::level, Shows::level},
                    WordsCase{"TheVoiceMuted", SoundLevels{0.5f, 0.0f}, true, Shows::level, Shows::muted},
                    WordsCase{"NoMicrophoneInTheTake", SoundLevels{0.5f, std::nullopt}, false, Shows::level,
                              Shows::notRecorded},
                    WordsCase{"NoMicrophoneEvenWhenMuted", SoundLevels{0.5f, std::nullopt}, true, Shows::level,
                              Shows::notRecorded},
                    WordsCase{"NoApplicationSound", SoundLevels{std::nullopt, 0.5f}, false, Shows::notRecorded,
                              Shows::level},
                    // The take's state comes a moment after its session ends.
                    WordsCase{"NoTakeYet", std::nullopt, false, Shows::level, Shows::level}));

TEST(LevelMeters, LookOnlyWhileSeenAndATakeGoesOn)
{
    FakeTake take;
    MetersWindow shown(take.reader());
    LevelMeters& meters = *shown.meters;
    shown.window.show();
    EXPECT_TRUE(meters.isHidden()) << "no take";
    EXPECT_FALSE(meters.refreshing());

    meters.setLook(recording());
    ASSERT_TRUE(meters.refreshing());
    ASSERT_TRUE(testenv::waitUntil([&] { return meters.application().levelDb() > -10; }, 2s));

    // Paused: nothing goes into the movie, so the meters stand empty.
    meters.setLook(recording(true));
    EXPECT_FALSE(meters.refreshing());
    EXPECT_EQ(meters.application().levelDb(), PeakBallistics::kFloorDb);
    EXPECT_EQ(meters.application().holdDb(), PeakBallistics::kFloorDb);
    meters.setLook(recording());
    EXPECT_TRUE(meters.refreshing());

    const struct {
        const char* name;
        std::function<void()> away;
        std::function<void()> back;
    } aways[] = {
        {"hidden", [&] { shown.window.hide(); }, [&] { shown.window.show(); }},
        {"minimised", [&] { shown.window.setWindowState(Qt::WindowMinimized); },
         [&] { shown.window.setWindowState(Qt::WindowNoState); }},
    };
    for (const auto& away : aways) {
        away.away();
        EXPECT_FALSE(meters.refreshing()) << away.name;
        const int asked = take.asked;
        testenv::spin(150ms);
        EXPECT_EQ(take.asked, asked) << away.name << ": no look while not seen";
        away.back();
        EXPECT_TRUE(meters.refreshing()) << away.name;
    }

    meters.setLook(std::nullopt);
    EXPECT_TRUE(meters.isHidden());
    EXPECT_FALSE(meters.refreshing());
}

} // namespace
