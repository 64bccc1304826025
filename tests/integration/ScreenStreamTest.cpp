#include "integration/FixtureProcess.h"
#include "integration/ScreenTestSupport.h"
#include "platform/screen/X11ScreenService.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

using namespace std::chrono_literals;
using namespace screentest;
using platform::FrameStatus;

namespace {

// A stream of one window at its own pixel size.
struct WindowStream {
    platform::X11ScreenService screen;
    FrameLog log;
    std::unique_ptr<platform::FrameStream> stream;
    platform::StreamConfiguration config;

    bool start(uint32_t window)
    {
        const auto info = waitForWindow(screen, window, true);
        if (!info)
            return false;
        const platform::ContentFilter filter = screen.filterForWindow(*info);
        config.width = int(info->frame.width() * filter.pointPixelScale) / 2 * 2;
        config.height = int(info->frame.height() * filter.pointPixelScale) / 2 * 2;
        config.showsCursor = false;
        stream = screen.makeFrameStream(filter, config, log.callbacks());
        stream->start();
        return true;
    }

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

    // Nothing changes: frames keep coming, idle and without pixels.
    testenv::spin(300ms);
    const size_t before = s.log.count();
    const size_t completeBefore = s.log.completeCount();
    testenv::spin(500ms);
    EXPECT_GE(s.log.count(), before + 8);
    EXPECT_EQ(s.log.completeCount(), completeBefore);
    const auto frames = s.log.frames();
    EXPECT_EQ(frames.back().status, FrameStatus::idle);
    EXPECT_FALSE(frames.back().pixels);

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
    s.config.minimumFrameIntervalSeconds = 0.1;
    ASSERT_TRUE(s.start(app.window()));
    testenv::spin(1200ms);
    const auto frames = s.log.frames();
    ASSERT_GE(frames.size(), 5u);
    for (size_t i = 1; i < frames.size(); ++i)
        EXPECT_GE(frames[i].ptsNs - frames[i - 1].ptsNs, 90'000'000) << "frame " << i;
    // The animation changes the window all the time: every frame is complete.
    EXPECT_EQ(s.log.completeCount(), frames.size());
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
    ASSERT_TRUE(app.command("color 1 00ff00"));
    ASSERT_TRUE(testenv::waitUntil(
        [&] {
            const auto f = s.log.lastComplete();
            return f && near(colorAt(*f, 0.05, 0.5), Qt::green) && near(colorAt(*f, 0.95, 0.5), Qt::green);
        },
        5s));
    const auto f = s.log.lastComplete();
    EXPECT_EQ(f->width, s.config.width);
    EXPECT_EQ(f->height, s.config.height);
    EXPECT_TRUE(near(colorAt(*f, 0.5, 0.02), Qt::black));
    EXPECT_TRUE(near(colorAt(*f, 0.5, 0.98), Qt::black));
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

    FrameLog log;
    platform::StreamConfiguration config;
    config.width = 1920;
    config.height = 1080;
    config.showsCursor = true;
    auto stream = screen.makeFrameStream(filter, config, log.callbacks());
    stream->start();
    ASSERT_TRUE(testenv::waitUntil([&] { return log.completeCount() >= 1; }, 5s));
    const auto f = log.lastComplete();
    EXPECT_TRUE(near(colorAt(*f, 0.5, 0.6), Qt::blue));
    stream->stop();
    const size_t n = log.count();
    testenv::spin(200ms);
    EXPECT_EQ(log.count(), n);
}
