#include "capture/CaptureSession.h"
#include "capture/MakeFilter.h"
#include "integration/FixtureProcess.h"
#include "integration/PrivateDisplay.h"
#include "integration/ScreenTestSupport.h"
#include "platform/audio/PulseAudioCapture.h"
#include "platform/media/MovieIndex.h"
#include "platform/screen/x11/X11ScreenService.h"
#include "support/MovieProbe.h"
#include "support/ScopedEnvironmentVariable.h"
#include "support/ScreenTakeChecks.h"
#include "support/TaskRunner.h"
#include "support/TestEnvironment.h"

#include <QRect>
#include <QRectF>
#include <QSize>

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <optional>
#include <vector>

using namespace std::chrono_literals;

namespace {

// The takes' picture rate.
constexpr int kFramesPerSecond = 30;

// How long the take stays at each size.
constexpr auto kPhase = 1500ms;
// After a size change, the fixture window follows it: pictures are looked at
// this long after the change, once it has.
constexpr double kSettleSeconds = 0.7;
// Pictures throughout: the fixture moves every 33 ms, so a gap between two
// pictures longer than a few frames is pictures lost.
constexpr double kMostGapSeconds = 0.2;

// The private display's screen has one output, "screen"; its largest mode is
// the size it started with, and this one is added to switch to.
const QStringList kSmallModeLine{"1024x768", "63.50", "1024", "1072", "1176",   "1328",
                                 "768",      "771",   "775",  "798",  "-hsync", "+vsync"};

void setScreenSize(const QSize& size)
{
    movieprobe::run("xrandr", {"-s", QString("%1x%2").arg(size.width()).arg(size.height())});
}

QString sizeText(const QSize& size)
{
    return QString("%1 x %2").arg(size.width()).arg(size.height());
}

// The fixture's four blocks (red, green, blue, white from the top left) fill
// `content`, a rectangle in fractions of the picture; the rest is black.
void expectWholeScreenIn(const QImage& picture, const QRectF& content)
{
    ASSERT_FALSE(picture.isNull());
    const auto at = [&](double fx, double fy) {
        return screentest::colorAt(picture, content.x() + fx * content.width(), content.y() + fy * content.height());
    };
    // Below the top edge and above the fixture's moving square, which crosses
    // the upper half a quarter down.
    EXPECT_TRUE(screentest::near(at(0.05, 0.1), Qt::red));
    EXPECT_TRUE(screentest::near(at(0.95, 0.1), Qt::green));
    EXPECT_TRUE(screentest::near(at(0.05, 0.9), Qt::blue));
    EXPECT_TRUE(screentest::near(at(0.95, 0.9), Qt::white));
    if (content.x() > 0) {
        EXPECT_TRUE(screentest::near(screentest::colorAt(picture, content.x() / 2, 0.5), Qt::black));
        EXPECT_TRUE(screentest::near(screentest::colorAt(picture, 1 - content.x() / 2, 0.5), Qt::black));
    }
    if (content.y() > 0) {
        EXPECT_TRUE(screentest::near(screentest::colorAt(picture, 0.5, content.y() / 2), Qt::black));
        EXPECT_TRUE(screentest::near(screentest::colorAt(picture, 0.5, 1 - content.y() / 2), Qt::black));
    }
}

// An entire-screen take of an X server of the test's own, so that changing
// its size disturbs no other test, filled by a fixture window showing the
// four blocks.
class PrivateScreenTest : public testing::Test {
protected:
    // Starts the take with the screen at `size`: of the entire screen, or of
    // `area` of it.
    void startTake(const QSize& size, std::optional<QRect> area = std::nullopt)
    {
        display_ = std::make_unique<PrivateDisplay>("1920x1080", PrivateDisplay::WindowManager::none);
        ASSERT_FALSE(display_->name().isEmpty());
        onIt_ = std::make_unique<testenv::ScopedEnvironmentVariable>("DISPLAY", display_->name().toUtf8());
        movieprobe::run("xrandr", QStringList{"--newmode"} + kSmallModeLine);
        movieprobe::run("xrandr", {"--addmode", "screen", kSmallModeLine.first()});
        setScreenSize(size);
        screenFilling_ = std::make_unique<FixtureProcess>(QStringList{
            "--pattern", "quad", "--animate", "--window", QString("%1x%2+0+0").arg(size.width()).arg(size.height())});
        ASSERT_TRUE(screenFilling_->ready());
        testenv::clearLog();

        services_.screen = std::make_shared<platform::X11ScreenService>();
        services_.audioCapture = std::make_shared<platform::PulseAudioCapture>();
        const platform::ShareableContent content = services_.screen->shareableContent(false, true);
        const FilterResult f =
            area ? makeAreaFilter(area, content, *services_.screen) : makeScreenFilter(content, *services_.screen);
        ASSERT_EQ(QSize(f.width, f.height), area ? area->size() : size);
        session_ = std::make_unique<CaptureSession>(services_, movie, platform::media::PictureFormat{f.width, f.height, kFramesPerSecond});
        platform::StreamConfiguration config;
        testenv::run(session_->start(f.filter, config, false));
    }

    // Changes the screen's size, and the window's with it; gives when, in
    // the movie's time.
    double changeTo(const QSize& size)
    {
        setScreenSize(size);
        screenFilling_->command(QString("resize 1 %1 %2").arg(size.width()).arg(size.height()));
        return session_->videoTimeNow().value_or(0);
    }

    double now() { return session_->videoTimeNow().value_or(0); }

    // Stops the take and saves it as a take is: its index read from the
    // fragments' tables.
    void stopAndSave()
    {
        testenv::run(session_->stop());
        ASSERT_EQ(platform::media::MovieIndex::writeInPlace(movie, platform::media::MovieIndex::Placement::atEnd),
                  platform::media::MovieIndex::Outcome::written);
    }

    const QString movie = testenv::home() + "/Mervane-resized-raw.mp4";

private:
    // Declared in this order so the take ends before the window and the
    // display it records.
    std::unique_ptr<PrivateDisplay> display_;
    std::unique_ptr<testenv::ScopedEnvironmentVariable> onIt_;
    std::unique_ptr<FixtureProcess> screenFilling_;
    platform::Services services_;
    std::unique_ptr<CaptureSession> session_;
};

struct SizeChange {
    const char* name;
    QSize first;  // the screen's size when the take starts, and the movie's
    QSize second; // the size it changes to, and back from
    // Where the screen at its second size lies in the movie's frame: the
    // whole of it, aspect kept, centred.
    QRectF secondInFrame;
};

// Test lists show a case by its name.
[[maybe_unused]] void PrintTo(const SizeChange& c, std::ostream* os)
{
    *os << c.name;
}

class ScreenSizeChangeTest : public PrivateScreenTest, public testing::WithParamInterface<SizeChange> {};

// The whole screen is recorded whatever size it takes on: the take goes on
// through each change with pictures throughout, each showing the whole
// screen in the movie's frame, one log line per change, and a movie whose
// stated length is its media's.
TEST_P(ScreenSizeChangeTest, AnEntireScreenTakeGoesOnThroughASizeChangeShowingTheWholeScreen)
{
    const SizeChange& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(startTake(c.first));
    testenv::spin(kPhase);
    const double changed = changeTo(c.second);
    testenv::spin(kPhase);
    const double changedBack = changeTo(c.first);
    testenv::spin(kPhase);
    ASSERT_NO_FATAL_FAILURE(stopAndSave());

    const auto streams = movieprobe::streams(movie);
    ASSERT_FALSE(streams.isEmpty());
    EXPECT_EQ(QSize(streams[0].width, streams[0].height), c.first);
    const std::vector<double> shown = movieprobe::pictureTimes(movie);
    const double largestGap =
        screentake::expectPicturesThroughout(shown, changedBack + kSettleSeconds, kMostGapSeconds);

    // The whole screen at each size.
    const QRectF whole(0, 0, 1, 1);
    {
        SCOPED_TRACE("before");
        expectWholeScreenIn(movieprobe::picture(movie, changed - kSettleSeconds), whole);
    }
    {
        SCOPED_TRACE("changed");
        expectWholeScreenIn(movieprobe::picture(movie, changed + kSettleSeconds), c.secondInFrame);
    }
    {
        SCOPED_TRACE("changed back");
        expectWholeScreenIn(movieprobe::picture(movie, changedBack + kSettleSeconds), whole);
    }

    // One line for each change.
    const QStringList lines = testenv::logLines().filter("screen: the screen changed from ");
    ASSERT_EQ(lines.size(), 2) << lines.join('\n').toStdString();
    EXPECT_TRUE(lines[0].contains(sizeText(c.first) + " to " + sizeText(c.second))) << lines[0].toStdString();
    EXPECT_TRUE(lines[1].contains(sizeText(c.second) + " to " + sizeText(c.first))) << lines[1].toStdString();

    screentake::expectLengthsAndKeyFrames(movie, shown, kMostGapSeconds);
    std::printf("%s: %zu pictures, largest gap %.3f s; stated %.3f s\n", c.name, shown.size(), largestGap,
                movieprobe::statedLengths(movie).movie);
}

// 1024 x 768 shown in 1920 x 1080 is 1440 x 1080 between bars of 240 pixels;
// 1920 x 1080 shown in 1024 x 768 is 1024 x 576 between bars of 96 pixels.
INSTANTIATE_TEST_SUITE_P(Sizes, ScreenSizeChangeTest,
                         testing::Values(SizeChange{"smaller", {1920, 1080}, {1024, 768}, {0.125, 0, 0.75, 1}},
                                         SizeChange{"larger", {1024, 768}, {1920, 1080}, {0, 0.125, 1, 0.75}}),
                         [](const auto& info) { return std::string(info.param.name); });

// A monitor added to the screen and taken away again (a projector plugged
// in and out, mirroring a part of it) leaves the take of the screen as it was.
TEST_F(PrivateScreenTest, AMonitorAddedAndRemovedLeavesTheTakeOfTheScreenAsItWas)
{
    ASSERT_NO_FATAL_FAILURE(startTake({1920, 1080}));
    testenv::spin(kPhase);
    movieprobe::run("xrandr", {"--setmonitor", "projector", "960/254x540/143+0+0", "none"});
    testenv::spin(kPhase);
    const double added = now();
    movieprobe::run("xrandr", {"--delmonitor", "projector"});
    testenv::spin(kPhase);
    const double removed = now();
    ASSERT_NO_FATAL_FAILURE(stopAndSave());

    const std::vector<double> shown = movieprobe::pictureTimes(movie);
    screentake::expectPicturesThroughout(shown, removed - kMostGapSeconds, kMostGapSeconds);
    for (const double at : {added - kSettleSeconds, removed - kSettleSeconds}) {
        SCOPED_TRACE(at);
        expectWholeScreenIn(movieprobe::picture(movie, at), QRectF(0, 0, 1, 1));
    }
    EXPECT_TRUE(testenv::logLines().filter("screen: the screen changed from ").isEmpty());
    screentake::expectLengthsAndKeyFrames(movie, shown, kMostGapSeconds);
}

// The screen shrinking under an area cuts it: the take goes on with what the
// screen still holds of the area where it was in the movie's frame, black
// for the rest, and with the whole area again once the screen has grown back.
TEST_F(PrivateScreenTest, AnAreaCutByTheScreenShrinkingGoesOnWithWhatRemains)
{
    // Across the blocks' meeting point (960, 540) of the large screen; the
    // small one (1024 x 768) holds 224 x 368 of it, all in its white block
    // (from 512, 384 on).
    const QRect area(800, 400, 800, 400);
    ASSERT_NO_FATAL_FAILURE(startTake({1920, 1080}, area));
    testenv::spin(kPhase);
    const double cut = changeTo({1024, 768});
    testenv::spin(kPhase);
    const double whole = changeTo({1920, 1080});
    testenv::spin(kPhase);
    ASSERT_NO_FATAL_FAILURE(stopAndSave());

    const auto streams = movieprobe::streams(movie);
    ASSERT_FALSE(streams.isEmpty());
    EXPECT_EQ(QSize(streams[0].width, streams[0].height), area.size());
    const std::vector<double> shown = movieprobe::pictureTimes(movie);
    screentake::expectPicturesThroughout(shown, whole + kSettleSeconds, kMostGapSeconds);

    // In fractions of the 800 x 400 frame: the meeting point of the large
    // screen's blocks lies at (160, 140); the small screen's part ends at
    // (224, 368).
    const auto at = [&](const QImage& picture, int x, int y) {
        return screentest::colorAt(picture, (x + 0.5) / area.width(), (y + 0.5) / area.height());
    };
    const struct {
        const char* when;
        double seconds;
        QList<std::pair<QPoint, QColor>> expected;
    } moments[] = {
        {"before", cut - kSettleSeconds,
         {{{80, 70}, Qt::red}, {{400, 70}, Qt::green}, {{80, 300}, Qt::blue}, {{400, 300}, Qt::white}}},
        {"cut", cut + kSettleSeconds,
         {{{80, 70}, Qt::white}, {{200, 340}, Qt::white}, {{400, 70}, Qt::black}, {{80, 390}, Qt::black},
          {{600, 300}, Qt::black}}},
        {"whole again", whole + kSettleSeconds,
         {{{80, 70}, Qt::red}, {{400, 70}, Qt::green}, {{80, 300}, Qt::blue}, {{400, 300}, Qt::white}}},
    };
    for (const auto& m : moments) {
        SCOPED_TRACE(m.when);
        const QImage picture = movieprobe::picture(movie, m.seconds);
        ASSERT_FALSE(picture.isNull());
        for (const auto& [place, colour] : m.expected)
            EXPECT_TRUE(screentest::near(at(picture, place.x(), place.y()), colour))
                << place.x() << ", " << place.y() << ": " << at(picture, place.x(), place.y()).name().toStdString();
    }
    const QStringList lines = testenv::logLines().filter("screen: the screen changed and holds ");
    ASSERT_EQ(lines.size(), 2) << lines.join('\n').toStdString();
    EXPECT_TRUE(lines[0].contains("holds 224 x 368 pixels of the area of 800 x 400 pixels at 800, 400"))
        << lines[0].toStdString();
    EXPECT_TRUE(lines[1].contains("holds all of the area")) << lines[1].toStdString();
    screentake::expectLengthsAndKeyFrames(movie, shown, kMostGapSeconds);
}

} // namespace
