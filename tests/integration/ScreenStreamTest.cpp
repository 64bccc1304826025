/*
 * Runs live frame streams of windows and displays and checks what arrives: complete frames with
 * pixels, idle ones without, their pace, and the reason given when a stream ends by itself.
 * Fixture processes draw, resize, minimise or close their windows on command, and the stream's
 * callbacks put each frame into a FrameLog, which the tests poll with a timeout. A window must be
 * listed before its stream can be made, and a test waits for a first complete frame before it
 * changes what is being captured.
 */
#include "integration/FixtureProcess.h"
#include "integration/ScreenTestSupport.h"
#include "platform/core/PlatformError.h"
#include "platform/screen/x11/X11ScreenService.h"
#include "support/TestEnvironment.h"

#include <QCursor>
#include <QGuiApplication>
#include <QProcess>

#include <functional>
#include <mutex>

#include <gtest/gtest.h>

using namespace std::chrono_literals;
using namespace screentest;
using platform::FrameStatus;

namespace {

// The streams' pace: 30 pictures a second.
constexpr double kFrameIntervalSeconds = 1.0 / 30;

// Sets the pace alone; width and height are for the caller to fill in before making a stream.
platform::StreamConfiguration pacedConfiguration()
{
    platform::StreamConfiguration config;
    config.minimumFrameIntervalSeconds = kFrameIntervalSeconds;
    return config;
}

// A stream of one window at its own pixel size.
struct WindowStream {
    platform::X11ScreenService screen;
    FrameLog log;
    // Declared after the service and the log, so it is destroyed before both; its callbacks write
    // to that log.
    std::unique_ptr<platform::FrameStream> stream;
    platform::StreamConfiguration config = pacedConfiguration();
    // Sees every frame, pixels and all, on the stream's thread.
    std::function<void(const platform::VideoFrame&)> watch;

    // Gives false if the window isn't listed in time. True means only that the stream was started,
    // so callers still wait for a first frame. `watch` and the interval in `config` must be set
    // before this call; the size and the cursor setting are overwritten here.
    bool start(uint32_t window)
    {
        const auto info = waitForWindow(screen, window, true);
        if (!info)
            return false;
        const platform::ContentFilter filter = screen.filterForWindow(*info);
        // From points to pixels, then down to an even number: 401 points at a scale of 1 give 400.
        config.width = int(info->frame.width() * filter.pointPixelScale) / 2 * 2;
        config.height = int(info->frame.height() * filter.pointPixelScale) / 2 * 2;
        // A pointer resting over the window would otherwise change colours and make frames
        // complete.
        config.showsCursor = false;
        auto callbacks = log.callbacks();
        // Wraps the log's callback with a copy of `watch`, so a later change to the member has no
        // effect on a running stream. The watcher looks first, because the frame is then moved
        // into the log.
        if (watch)
            callbacks.onFrame = [watch = watch, logFrame = callbacks.onFrame](platform::VideoFrame f) {
                watch(f);
                logFrame(std::move(f));
            };
        stream = screen.makeFrameStream(filter, config, callbacks);
        stream->start();
        return true;
    }

    // `n` counts from the stream's start, not from this call.
    bool waitForComplete(size_t n, std::chrono::milliseconds timeout = 5s)
    {
        return testenv::waitUntil([&] { return log.completeCount() >= n; }, timeout);
    }
};

} // namespace

TEST(ScreenStream, WindowFramesShowTheWindowAndGoIdleWhenNothingChanges)
{
    FixtureProcess app({"--class", "ChatGPT", "--window", "400x300+200+200"});
    ASSERT_TRUE(app.ready());
    WindowStream s;
    ASSERT_TRUE(s.start(app.window()));
    ASSERT_TRUE(s.waitForComplete(1));

    const auto first = s.log.lastComplete();
    ASSERT_TRUE(first);
    EXPECT_EQ(first->width, s.config.width);
    EXPECT_EQ(first->height, s.config.height);
    EXPECT_TRUE(near(colorAt(*first, 0.25, 0.4), Qt::red));
    EXPECT_TRUE(near(colorAt(*first, 0.75, 0.4), Qt::green));
    EXPECT_TRUE(near(colorAt(*first, 0.25, 0.85), Qt::blue));
    EXPECT_TRUE(near(colorAt(*first, 0.75, 0.85), Qt::white));

    // Nothing changes: frames keep coming, idle and without pixels, but for
    // the still picture grabbed again once a second. (First let the window
    // manager finish drawing the new window's decoration, then start right
    // after such a grab.)
    ASSERT_TRUE(testenv::waitUntil(
        [&] {
            // 300 ms without a complete frame count as settled. The stretch has to stay below the
            // second between two still pictures, or it could never be free of them.
            const size_t n = s.log.completeCount();
            testenv::spin(300ms);
            return s.log.completeCount() == n;
        },
        5s));
    const size_t stillSince = s.log.completeCount();
    ASSERT_TRUE(testenv::waitUntil([&] { return s.log.completeCount() > stillSince; }, 3s));
    const size_t before = s.log.count();
    const size_t completeBefore = s.log.completeCount();
    testenv::spin(400ms);
    // 400 ms hold about 12 frames at this pace; half of them are enough, so a busy machine doesn't
    // fail the test.
    EXPECT_GE(s.log.count(), before + 6);
    EXPECT_EQ(s.log.completeCount(), completeBefore);
    const auto frames = s.log.frames();
    EXPECT_EQ(frames.back().status, FrameStatus::idle);
    EXPECT_FALSE(frames.back().pixels);
    // The still picture comes again within about a second.
    EXPECT_TRUE(testenv::waitUntil([&] { return s.log.completeCount() > completeBefore; }, 2s));

    // A change of content gives a complete frame with the new picture.
    ASSERT_TRUE(app.command("color 1 ffff00"));
    ASSERT_TRUE(testenv::waitUntil(
        [&] {
            const auto f = s.log.lastComplete();
            return f && near(colorAt(*f, 0.25, 0.4), Qt::yellow);
        },
        5s));
}

TEST(ScreenStream, FramesArriveNoFasterThanTheInterval)
{
    FixtureProcess app({"--class", "Pacer", "--window", "300x200+100+100", "--animate"});
    ASSERT_TRUE(app.ready());
    WindowStream s;
    // start() keeps this interval and fills in only the size and the cursor setting.
    s.config.minimumFrameIntervalSeconds = 0.1;
    ASSERT_TRUE(s.start(app.window()));
    testenv::spin(1200ms);
    const auto frames = s.log.frames();
    ASSERT_GE(frames.size(), 5u);
    // 10 ms of the 100 ms interval are left for jitter in the time stamps.
    for (size_t i = 1; i < frames.size(); ++i)
        EXPECT_GE(frames[i].ptsNs - frames[i - 1].ptsNs, 90'000'000) << "frame " << i;
    // The animation changes the window all the time, so pictures keep coming.
    EXPECT_GE(s.log.completeCount(), frames.size() / 2);
}

// Where the fixture's moving square starts in a row of the frame, or -1.
static int squareLeft(const platform::VideoFrame& frame, int row)
{
    const uint8_t* line = frame.pixels->data() + size_t(row) * size_t(frame.bytesPerLine);
    for (int x = 0; x < frame.width; ++x) {
        const uint8_t* p = line + size_t(x) * 4;
        if (p[0] < 40 && p[1] < 40 && p[2] < 40)
            return x;
    }
    return -1;
}

TEST(ScreenStream, PicturesDrawnAboutAsOftenAsTheFrameRateAreEachTakenOnce)
{
    // Steps after gaps of 60 and 145 ms, about one per 100 ms interval but
    // never on a steady phase: sampling on a fixed 100 ms grid would take some
    // of them twice and skip others, whatever the grid's phase.
    constexpr int kClientHeight = 400;
    // The gaps average 102.5 ms, so five seconds bring about 49 steps, or 196 pixels of travel;
    // the wide window gives the square a long run.
    FixtureProcess app({"--class", "Steps", "--animate", "--animate-gaps", "60,145", "--window",
                        "1000x" + QString::number(kClientHeight) + "+50+50"});
    ASSERT_TRUE(app.ready());
    // The square moves 4 pixels a step; its middle row is 100 pixels into the
    // client area, which sits at the bottom of the frame.
    std::mutex mutex;
    // Filled on the stream's thread and read on the test's, hence the mutex. These are declared
    // before the stream so that they outlive its callbacks.
    std::vector<int> lefts;
    int64_t firstNs = 0;
    WindowStream s;
    s.config.minimumFrameIntervalSeconds = 0.1;
    // The status is tested before squareLeft is called, since only complete frames are sure to
    // have pixels here. Zero in `firstNs` means no frame yet. For a frame 424 high the row is 424
    // - 400 + 100 = 124.
    s.watch = [&](const platform::VideoFrame& f) {
        std::lock_guard lock(mutex);
        firstNs = firstNs ? firstNs : f.ptsNs;
        // The first half second goes by while the window manager settles.
        if (f.status == FrameStatus::complete && f.ptsNs - firstNs > 500'000'000)
            lefts.push_back(squareLeft(f, f.height - kClientHeight + 100));
    };
    ASSERT_TRUE(s.start(app.window()));
    testenv::spin(5s);
    s.stream->stop();

    std::lock_guard lock(mutex);
    // About 44 steps fall in the 4.5 seconds that count, so 30 leaves room for a slow start.
    ASSERT_GE(lefts.size(), 30u);
    int skipped = 0;
    for (size_t i = 1; i < lefts.size(); ++i) {
        ASSERT_GE(lefts[i - 1], 0);
        // The distance in steps between neighbouring pictures: 4 pixels are the next step, 12
        // pixels are three steps on, with two skipped.
        const int steps = (lefts[i] - lefts[i - 1]) / 4;
        ASSERT_GE(steps, 0) << "frame " << i;
        // The same step seen twice gives 0 steps; without max it would count as -1 and hide a skip
        // elsewhere.
        skipped += std::max(0, steps - 1);
    }
    EXPECT_LE(skipped, 1) << "of " << lefts.size() << " pictures";
}

TEST(ScreenStream, ResizedWindowKeepsBeingCapturedAtItsNewSize)
{
    FixtureProcess app(
        {"--class", "ChatGPT", "--window", "400x300+150+150", "--pattern", "solid", "--color", "ff0000"});
    ASSERT_TRUE(app.ready());
    WindowStream s;
    ASSERT_TRUE(s.start(app.window()));
    ASSERT_TRUE(s.waitForComplete(1));

    // Twice as wide: the whole window is still in the picture, scaled into the
    // stream's fixed size with its aspect kept (black above and below).
    ASSERT_TRUE(app.command("resize 1 800 300"));
    // The new size is waited for before the colour changes, so a green picture can only come from
    // after the resize.
    ASSERT_TRUE(testenv::waitUntil(
        [&] {
            const auto w = findWindow(s.screen, app.window());
            return w && w->frame.width() >= 800;
        },
        5s));
    ASSERT_TRUE(app.command("color 1 00ff00"));
    // Leaving decoration aside, 800 x 300 fits into 400 x 300 at half size, as 400 x 150 between
    // bars of 75 pixels. Green near both sides shows that nothing was cropped, and black at 0.02
    // and 0.98 that nothing was stretched.
    auto showsWideGreenWindow = [](const platform::VideoFrame& f) {
        return near(colorAt(f, 0.05, 0.5), Qt::green) && near(colorAt(f, 0.95, 0.5), Qt::green) &&
               near(colorAt(f, 0.5, 0.02), Qt::black) && near(colorAt(f, 0.5, 0.98), Qt::black);
    };
    ASSERT_TRUE(testenv::waitUntil(
        [&] {
            const auto f = s.log.lastComplete();
            return f && showsWideGreenWindow(*f);
        },
        5s));
    const auto f = s.log.lastComplete();
    EXPECT_EQ(f->width, s.config.width);
    EXPECT_EQ(f->height, s.config.height);
    // The resize must not have ended the stream.
    EXPECT_FALSE(s.log.stopReason());
}

TEST(ScreenStream, ClosingTheWindowStopsTheStreamUnasked)
{
    FixtureProcess app({"--class", "ChatGPT", "--window", "300x200+100+100"});
    ASSERT_TRUE(app.ready());
    WindowStream s;
    ASSERT_TRUE(s.start(app.window()));
    ASSERT_TRUE(s.waitForComplete(1));
    ASSERT_TRUE(app.command("close 1"));
    ASSERT_TRUE(testenv::waitUntil([&] { return s.log.stopReason().has_value(); }, 5s));
    EXPECT_EQ(*s.log.stopReason(), "The captured window was closed");
    // No frame follows the stop.
    const size_t n = s.log.count();
    // Long enough for about six frames, had the stream gone on.
    testenv::spin(200ms);
    EXPECT_EQ(s.log.count(), n);
}

TEST(ScreenStream, DisplayStreamShowsTheScreenAndDrawsTheCursorWhenAsked)
{
    FixtureProcess app({"--class", "Backdrop", "--window", "1920x1080+0+0", "--pattern", "solid", "--color", "0000ff"});
    ASSERT_TRUE(app.ready());
    platform::X11ScreenService screen;
    const auto content = screen.shareableContent(false, true);
    ASSERT_FALSE(content.displays.isEmpty());
    const platform::DisplayInfo display = content.displays.first();
    EXPECT_EQ(display.pixelFrame, QRect(0, 0, 1920, 1080));
    const auto filter = screen.filterForDisplay(display);

    const QPoint pointer(400, 300);
    QCursor::setPos(QGuiApplication::primaryScreen(), pointer);
    ASSERT_TRUE(testenv::waitUntil([&] { return QCursor::pos() == pointer; }, 2s));

    FrameLog log;
    platform::StreamConfiguration config;
    config.minimumFrameIntervalSeconds = kFrameIntervalSeconds;
    config.width = 1920;
    config.height = 1080;
    config.showsCursor = true;
    auto stream = screen.makeFrameStream(filter, config, log.callbacks());
    stream->start();
    ASSERT_TRUE(testenv::waitUntil([&] { return log.completeCount() >= 1; }, 5s));
    const auto f = log.lastComplete();
    EXPECT_TRUE(near(colorAt(*f, 0.5, 0.6), Qt::blue));
    // Half a pixel is added so that the fraction points at a pixel's middle and leads back to that
    // same pixel: 400 becomes 400.5 / 1920.
    auto notBlueNear = [](const platform::VideoFrame& frame, QPoint p) {
        int n = 0;
        for (int y = p.y() - 8; y <= p.y() + 8; ++y)
            for (int x = p.x() - 8; x <= p.x() + 8; ++x)
                n += !near(colorAt(frame, (x + 0.5) / frame.width, (y + 0.5) / frame.height), Qt::blue);
        return n;
    };
    EXPECT_GT(notBlueNear(*f, pointer), 10);

    // Moving the pointer alone makes a complete frame with the cursor moved.
    const QPoint moved(1200, 700);
    QCursor::setPos(QGuiApplication::primaryScreen(), moved);
    ASSERT_TRUE(testenv::waitUntil(
        [&] {
            const auto g = log.lastComplete();
            return g && notBlueNear(*g, moved) > 10;
        },
        5s));
    // The old place must be plain again, so the cursor moved and left no copy behind.
    EXPECT_EQ(notBlueNear(*log.lastComplete(), pointer), 0);
    stream->stop();
    const size_t n = log.count();
    testenv::spin(200ms);
    EXPECT_EQ(log.count(), n);
}

TEST(ScreenStream, MinimisedWindowGivesIdleFramesUntilRestored)
{
    FixtureProcess app({"--class", "ChatGPT", "--window", "400x300+200+200"});
    ASSERT_TRUE(app.ready());
    WindowStream s;
    ASSERT_TRUE(s.start(app.window()));
    ASSERT_TRUE(s.waitForComplete(1));
    ASSERT_TRUE(app.command("minimize 1"));
    ASSERT_TRUE(waitForWindow(s.screen, app.window(), false));
    // Lets frames already on their way arrive before the counts are taken.
    testenv::spin(200ms);
    const size_t complete = s.log.completeCount();
    const size_t all = s.log.count();
    ASSERT_TRUE(app.command("color 1 00ffff")); // drawn while minimised
    testenv::spin(400ms);
    // Neither the new colour nor the once-a-second still picture may come through while the window
    // is minimised.
    EXPECT_EQ(s.log.completeCount(), complete);
    EXPECT_GT(s.log.count(), all + 5);
    EXPECT_FALSE(s.log.stopReason());

    ASSERT_TRUE(app.command("restore 1"));
    // The colour was set while minimised, so seeing it proves that the same stream picked up the
    // window's present content after the restore.
    ASSERT_TRUE(testenv::waitUntil(
        [&] {
            const auto f = s.log.lastComplete();
            return f && near(colorAt(*f, 0.25, 0.4), Qt::cyan);
        },
        5s));
}

TEST(ScreenStream, LosingTheDisplayStopsTheStreamUnasked)
{
    // A display of our own, so it can be taken away.
    QProcess xvfb;
    // With -displayfd the server picks a free display number itself and writes it to the given
    // descriptor, here its standard output, once it is ready for connections.
    xvfb.start("Xvfb", {"-displayfd", "1", "-screen", "0", "320x240x24", "-nolisten", "tcp"});
    ASSERT_TRUE(testenv::waitUntil([&] { return xvfb.canReadLine(); }, 10s));
    const QByteArray number = xvfb.readLine().trimmed();
    const QByteArray display = qgetenv("DISPLAY");
    // DISPLAY holds for the whole process, so it points at the private server only around the
    // calls meant for it and is put back straight after.
    qputenv("DISPLAY", ":" + number);
    platform::X11ScreenService screen;
    const auto content = screen.shareableContent(false, true);
    qputenv("DISPLAY", display);
    ASSERT_FALSE(content.displays.isEmpty());
    EXPECT_EQ(content.displays.first().pixelFrame, QRect(0, 0, 320, 240));

    FrameLog log;
    platform::StreamConfiguration config;
    config.minimumFrameIntervalSeconds = kFrameIntervalSeconds;
    config.width = 320;
    config.height = 240;
    // Switched again so that connections opened while making and starting the stream go to the
    // private server.
    qputenv("DISPLAY", ":" + number);
    auto stream = screen.makeFrameStream(screen.filterForDisplay(content.displays.first()), config, log.callbacks());
    stream->start();
    qputenv("DISPLAY", display);
    // A first picture proves the stream was running before its server goes away.
    ASSERT_TRUE(testenv::waitUntil([&] { return log.completeCount() >= 1; }, 5s));

    xvfb.terminate();
    ASSERT_TRUE(xvfb.waitForFinished(5000));
    ASSERT_TRUE(testenv::waitUntil([&] { return log.stopReason().has_value(); }, 5s));
    EXPECT_EQ(*log.stopReason(), "The connection to the X display was lost");
}

TEST(ScreenStream, StartFailsForAWindowThatIsGone)
{
    platform::X11ScreenService screen;
    // Filled in by hand, as there is no listed window to make a filter from.
    platform::ContentFilter filter;
    filter.kind = platform::ContentFilter::Kind::window;
    filter.windowID = 0x7ffffff; // no such window
    platform::StreamConfiguration config;
    config.minimumFrameIntervalSeconds = kFrameIntervalSeconds;
    config.width = 100;
    config.height = 100;
    FrameLog log;
    auto stream = screen.makeFrameStream(filter, config, log.callbacks());
    // Making the stream has to succeed even so; the error is expected from start(), thrown to the
    // caller.
    EXPECT_THROW(stream->start(), platform::PlatformError);
}
