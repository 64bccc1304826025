// Whole takes recorded by a Recorder with the picture settings of the
// settings file (the rate, the cursor), against the real X server, PulseAudio,
// espeak-ng and FFmpeg of the headless session; the saved movie is checked.

#include "integration/FixtureProcess.h"
#include "integration/RecorderTakeTest.h"
#include "integration/ScreenTestSupport.h"

#include "platform/Services.h"
#include "recorder/Recorder.h"
#include "support/MovieProbe.h"
#include "support/TaskRunner.h"
#include "support/TestEnvironment.h"

#include <QCursor>
#include <QGuiApplication>
#include <QScreen>
#include <QSettings>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

using namespace std::chrono_literals;

namespace {

// The part of a take whose pictures are counted: away from its start and stop.
constexpr double kCountFromSeconds = 1.0;
constexpr double kCountToSeconds = 4.0;
constexpr double kTakeSeconds = 5.0;
// A loaded machine may miss a picture now and then; more than this many fewer
// is a wrong rate.
constexpr double kMostMissedShare = 0.05;
// Two times of the movie that are one.
constexpr double kSameTimeSeconds = 0.001;
// A key frame this long after its mark is no longer at it.
constexpr double kMostKeyLatenessSeconds = 0.1;

void setSetting(const char* key, const QString& value)
{
    QSettings store(QSettings::NativeFormat, QSettings::UserScope, "Mervane", "Mervane");
    store.setValue(key, value);
    store.sync();
}

class TakeFormatTest : public RecorderTakeTest {
protected:
    void record(const QString& source)
    {
        rec = std::make_unique<Recorder>(platform::linuxServices());
        rec->setSavePath(Recorder::SavePath::live);
        rec->setSourceID(source);
        ASSERT_NO_FATAL_FAILURE(startTake(*rec));
        ASSERT_TRUE(testenv::waitUntil([&] { return rec->elapsed() >= kTakeSeconds; }, 60s));
        ASSERT_NO_FATAL_FAILURE(stopAndSave(*rec));
        ASSERT_TRUE(rec->lastFile());
        movie = *rec->lastFile();
    }

    std::unique_ptr<Recorder> rec;
    QString movie;
};

struct RateCase {
    const char* setting; // none: the default
    int framesPerSecond;
};

void PrintTo(const RateCase& c, std::ostream* os) { *os << (c.setting ? c.setting : "default"); }

class TakeRateTest : public TakeFormatTest, public testing::WithParamInterface<RateCase> {};

// A window drawn anew every 8 ms is recorded at the rate the settings ask,
// with a key frame at each two-second mark.
TEST_P(TakeRateTest, AMovingWindowIsSavedAtTheChosenRate)
{
    FixtureProcess app({"--class", "ChatGPT", "--animate", "--animate-gaps", "8", "--window", "640x480"});
    ASSERT_TRUE(app.ready());
    if (GetParam().setting)
        setSetting("frameRate", GetParam().setting);
    ASSERT_NO_FATAL_FAILURE(record("ChatGPT"));

    const int rate = GetParam().framesPerSecond;
    const std::vector<double> shown = movieprobe::pictureTimes(movie);
    const auto counted = std::count_if(shown.begin(), shown.end(), [](double t) {
        return t >= kCountFromSeconds && t < kCountToSeconds;
    });
    const double expected = rate * (kCountToSeconds - kCountFromSeconds);
    EXPECT_LE(double(counted), expected + 1);
    EXPECT_GE(double(counted), expected * (1 - kMostMissedShare));
    std::printf("%d a second asked: %lld pictures in %.0f s\n", rate, static_cast<long long>(counted),
                kCountToSeconds - kCountFromSeconds);

    // A key frame at each two-second mark: the first picture at or after it
    // (a picture the screen was late with moves it, never more than that).
    // The movie's times are rounded to its clock, a millisecond either way.
    const std::vector<double> keys = movieprobe::keyFrameTimes(movie);
    ASSERT_GE(keys.size(), 3u);
    for (size_t k = 0; k < keys.size(); ++k) {
        const double mark = 2.0 * double(k);
        EXPECT_GT(keys[k], mark - kSameTimeSeconds) << "key frame " << k;
        EXPECT_LT(keys[k], mark + kMostKeyLatenessSeconds) << "key frame " << k;
        const auto between = std::count_if(shown.begin(), shown.end(), [&](double t) {
            return t > mark + kSameTimeSeconds && t < keys[k] - kSameTimeSeconds;
        });
        EXPECT_EQ(between, 0) << "pictures between mark " << mark << " and its key frame";
    }
}

INSTANTIATE_TEST_SUITE_P(Rates, TakeRateTest,
                         testing::Values(RateCase{nullptr, 30}, RateCase{"60", 60}, RateCase{"30", 30}));

struct CursorCase {
    const char* setting; // none: the default
    bool shown;
};

void PrintTo(const CursorCase& c, std::ostream* os) { *os << (c.setting ? c.setting : "default"); }

class TakeCursorTest : public TakeFormatTest, public testing::WithParamInterface<CursorCase> {};

// The pointer over a plain green screen: drawn into the movie unless the
// settings hide it.
TEST_P(TakeCursorTest, ThePointerIsInTheMovieUnlessHidden)
{
    FixtureProcess backdrop(
        {"--class", "Backdrop", "--window", "1920x1080+0+0", "--pattern", "solid", "--color", "00ff00"});
    ASSERT_TRUE(backdrop.ready());
    const QPoint pointer(700, 500);
    QCursor::setPos(QGuiApplication::primaryScreen(), pointer);
    ASSERT_TRUE(testenv::waitUntil([&] { return QCursor::pos() == pointer; }, 2s));
    if (GetParam().setting)
        setSetting("showCursor", GetParam().setting);
    ASSERT_NO_FATAL_FAILURE(record("screen"));

    for (const double at : {1.0, 3.0}) {
        const QImage picture = movieprobe::picture(movie, at);
        ASSERT_EQ(picture.size(), QSize(1920, 1080)) << at;
        const int notGreen = screentest::pointerPixels(picture, pointer, Qt::green);
        if (GetParam().shown)
            EXPECT_GT(notGreen, 10) << at;
        else
            EXPECT_EQ(notGreen, 0) << at;
    }
}

INSTANTIATE_TEST_SUITE_P(Cursor, TakeCursorTest,
                         testing::Values(CursorCase{nullptr, true}, CursorCase{"false", false},
                                         CursorCase{"true", true}));

} // namespace
