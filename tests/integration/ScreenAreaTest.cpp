// Takes of an area of the screen and of one monitor, through the Recorder,
// on an X server of the test's own filled by the fixture's four blocks: red
// at the top left, green at the top right, blue at the bottom left, white at
// the bottom right, meeting at the screen's centre (960, 540).

#include "integration/FixtureProcess.h"
#include "integration/PrivateDisplay.h"
#include "integration/RecorderTakeTest.h"
#include "integration/ScreenTestSupport.h"
#include "platform/Services.h"
#include "recorder/Recorder.h"
#include "recorder/Settings.h"
#include "support/MovieProbe.h"
#include "support/ScopedEnvironmentVariable.h"
#include "support/TestEnvironment.h"

#include <QColor>
#include <QImage>

#include <gtest/gtest.h>

#include <memory>

using namespace std::chrono_literals;

namespace {

const QSize kScreen(1920, 1080);
// Pixels this far from a block's edge are that block's colour in the movie:
// x264 blurs the edges a little.
constexpr int kEdgeMarginPx = 6;
constexpr double kTakeSeconds = 2.5;
// A picture from the take's middle, once its first pictures are in.
constexpr double kLookAtSeconds = 1.2;

// The colour of pixel (x, y) of a picture.
QColor pixel(const QImage& picture, int x, int y)
{
    return picture.pixelColor(x, y);
}

// Expects `picture` to be the blocks as the screen shows them in `rect` of it:
// each corner of the picture, and the four pixels around where the blocks
// meet in it, are the right block's colour.
void expectBlocksOf(const QImage& picture, const QRect& rect)
{
    ASSERT_FALSE(picture.isNull());
    ASSERT_EQ(picture.size(), rect.size());
    const auto colourOf = [](QPoint screenPoint) -> QColor {
        const bool right = screenPoint.x() >= kScreen.width() / 2;
        const bool bottom = screenPoint.y() >= kScreen.height() / 2;
        return bottom ? (right ? Qt::white : Qt::blue) : (right ? Qt::green : Qt::red);
    };
    const int m = kEdgeMarginPx;
    QList<QPoint> places{{m, m},
                         {rect.width() - 1 - m, m},
                         {m, rect.height() - 1 - m},
                         {rect.width() - 1 - m, rect.height() - 1 - m}};
    // Around the centre of the screen, where it lies in the picture.
    const QPoint centre = QPoint(kScreen.width() / 2, kScreen.height() / 2) - rect.topLeft();
    for (const QPoint d : {QPoint(-m, -m), QPoint(m, -m), QPoint(-m, m), QPoint(m, m)}) {
        const QPoint p = centre + d;
        if (QRect(QPoint(0, 0), rect.size()).contains(p))
            places << p;
    }
    for (const QPoint& p : places) {
        const QColor expected = colourOf(p + rect.topLeft());
        const QColor got = pixel(picture, p.x(), p.y());
        EXPECT_TRUE(screentest::near(got, expected))
            << "at " << p.x() << ", " << p.y() << ": " << got.name().toStdString() << " where "
            << expected.name().toStdString() << " was";
    }
}

class ScreenPartTakeTest : public RecorderTakeTest {
protected:
    void SetUp() override
    {
        RecorderTakeTest::SetUp();
        display_ = std::make_unique<PrivateDisplay>(QString("%1x%2").arg(kScreen.width()).arg(kScreen.height()),
                                                    PrivateDisplay::WindowManager::none);
        ASSERT_FALSE(display_->name().isEmpty());
        onIt_ = std::make_unique<testenv::ScopedEnvironmentVariable>("DISPLAY", display_->name().toUtf8());
    }

    void fillScreen()
    {
        blocks_ = std::make_unique<FixtureProcess>(
            QStringList{"--pattern", "quad", "--window", QString("%1x%2+0+0").arg(kScreen.width()).arg(kScreen.height())});
        ASSERT_TRUE(blocks_->ready());
    }

    // The pointer, which rests at the screen's centre, is left out: these
    // takes are about the pictures under it.
    void makeRecorder()
    {
        Settings().setBoolean(settingKeys::showCursor.name, false);
        rec = std::make_unique<Recorder>(platform::linuxServices());
    }

    // Records the current source for a moment; gives the saved movie.
    QString take()
    {
        startTake(*rec);
        if (HasFatalFailure())
            return {};
        testenv::waitUntil([&] { return rec->elapsed() >= kTakeSeconds; }, 30s);
        stopAndSave(*rec);
        return rec->lastFile().value_or(QString());
    }

    void TearDown() override
    {
        rec.reset();
        blocks_.reset();
        onIt_.reset();
        display_.reset();
    }

    std::unique_ptr<Recorder> rec;

private:
    std::unique_ptr<PrivateDisplay> display_;
    std::unique_ptr<testenv::ScopedEnvironmentVariable> onIt_;
    std::unique_ptr<FixtureProcess> blocks_;
};

// The area lies across the centre, off it in both directions, so that a
// picture read from anywhere else, or moved by a pixel, shows the blocks
// meeting elsewhere.
TEST_F(ScreenPartTakeTest, AnAreaTakeHoldsExactlyWhatLiesUnderTheArea)
{
    ASSERT_NO_FATAL_FAILURE(fillScreen());
    ASSERT_NO_FATAL_FAILURE(makeRecorder());
    const QRect area(900, 500, 400, 200);
    rec->chooseArea(area);
    EXPECT_EQ(rec->sourceID(), "screen#area");

    const QString movie = take();
    ASSERT_FALSE(movie.isEmpty()) << rec->message().value_or("").toStdString();
    const auto streams = movieprobe::streams(movie);
    ASSERT_FALSE(streams.isEmpty());
    EXPECT_EQ(QSize(streams[0].width, streams[0].height), area.size());
    expectBlocksOf(movieprobe::picture(movie, kLookAtSeconds), area);
    EXPECT_FALSE(testenv::logLines().filter("Recording an area of the screen.").isEmpty());
}

// Drawn larger than the screen, the area is the screen; with odd sides, its
// last column and row are left out.
TEST_F(ScreenPartTakeTest, AnAreaPastTheScreensEdgeIsClippedToItWithEvenSides)
{
    ASSERT_NO_FATAL_FAILURE(fillScreen());
    ASSERT_NO_FATAL_FAILURE(makeRecorder());
    rec->chooseArea(QRect(1501, 801, 1000, 1000));

    const QString movie = take();
    ASSERT_FALSE(movie.isEmpty()) << rec->message().value_or("").toStdString();
    expectBlocksOf(movieprobe::picture(movie, kLookAtSeconds), QRect(1501, 801, 418, 278));
}

// Two monitors made on the X server, side by side, each half of the screen
// (besides the one RandR keeps for its output, the whole screen).
TEST_F(ScreenPartTakeTest, ATakeOfEachMonitorShowsOnlyItsHalf)
{
    ASSERT_NO_FATAL_FAILURE(fillScreen());
    movieprobe::run("xrandr", {"--setmonitor", "left", "960/254x1080/286+0+0", "none"});
    movieprobe::run("xrandr", {"--setmonitor", "right", "960/254x1080/286+960+0", "none"});
    ASSERT_NO_FATAL_FAILURE(makeRecorder());
    const QString times = QStringLiteral("\u00d7");
    ASSERT_TRUE(testenv::waitUntil([&] { return rec->monitors().size() == 3; }, 10s)) << rec->monitors().size();
    QStringList labels;
    for (const Recorder::Choice& c : rec->screenChoices())
        labels << c.label;
    EXPECT_TRUE(labels.contains("left (960" + times + "1080)")) << labels.join(" | ").toStdString();
    EXPECT_TRUE(labels.contains("right (960" + times + "1080)")) << labels.join(" | ").toStdString();
    EXPECT_EQ(labels.first(), "Entire Screen");

    const struct {
        const char* monitor;
        QRect half;
    } cases[] = {{"left", QRect(0, 0, 960, 1080)}, {"right", QRect(960, 0, 960, 1080)}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.monitor);
        testenv::clearLog();
        rec->setSourceID(QString("screen#monitor:") + c.monitor);
        EXPECT_EQ(rec->selectedSourceName(), QString(c.monitor) + " (960" + times + "1080)");
        const QString movie = take();
        ASSERT_FALSE(movie.isEmpty()) << rec->message().value_or("").toStdString();
        expectBlocksOf(movieprobe::picture(movie, kLookAtSeconds), c.half);
        EXPECT_FALSE(testenv::logLines().filter(QString("Recording the monitor ") + c.monitor + ".").isEmpty());
    }

    // The entire screen is the first monitor: none is primary here, so the
    // first that holds the top left corner, as the X server lists them.
    rec->setSourceID("screen");
    const QString whole = take();
    ASSERT_FALSE(whole.isEmpty());
    const QSize first = rec->monitors().first().pixels;
    EXPECT_EQ(movieprobe::streams(whole).value(0).width, first.width());
    expectBlocksOf(movieprobe::picture(whole, kLookAtSeconds), QRect(QPoint(0, 0), first));
}

} // namespace
