/*
 * Takes single still pictures of windows and of the whole display, and checks their size and
 * colours against fixture windows drawn in known patterns. A test starts a fixture, waits for the
 * screen service to list its window, makes a filter from what was listed and gives that to
 * captureImage with the wanted size. Colours are mostly read at fractions of the picture, so one
 * check serves the full size and a scaled one. A filter is kept and reused while its window
 * changes, which is how the failing captures are reached.
 */
#include "integration/FixtureProcess.h"
#include "integration/ScreenTestSupport.h"
#include "platform/core/PlatformError.h"
#include "platform/screen/x11/X11ScreenService.h"
#include "recorder/Recorder.h"
#include "support/TestEnvironment.h"

#include <QCursor>
#include <QGuiApplication>
#include <QScreen>

#include <gtest/gtest.h>

#include <iostream>

using namespace std::chrono_literals;
using namespace screentest;

namespace {

platform::StreamConfiguration stillOf(int width, int height, bool cursor = false)
{
    platform::StreamConfiguration c;
    c.width = width;
    c.height = height;
    c.showsCursor = cursor;
    return c;
}

// Asks for the first display at its own pixel size, so nothing is scaled and `p` indexes the image
// directly; that fits a display whose top left is the root's origin. At least one display must be
// listed. The whole screen is captured anew on each call.
QColor colorAtRoot(platform::ScreenService& screen, QPoint p)
{
    const auto content = screen.shareableContent(false, true);
    const auto display = content.displays.first();
    const QImage image = screen.captureImage(screen.filterForDisplay(display),
                                             stillOf(display.pixelFrame.width(), display.pixelFrame.height()));
    return image.pixelColor(p);
}

// The heights are uneven because a window's decoration pushes the pattern down. With 24 pixels of
// title above a 300 pixel client area the blocks meet at 174 of 324, and 0.4 (130) and 0.85 (275)
// still fall well inside the upper and lower blocks.
bool quadPattern(const QImage& image)
{
    return near(colorAt(image, 0.25, 0.4), Qt::red) && near(colorAt(image, 0.75, 0.4), Qt::green) &&
           near(colorAt(image, 0.25, 0.85), Qt::blue) && near(colorAt(image, 0.75, 0.85), Qt::white);
}

} // namespace

TEST(ScreenStill, CoveredChatGPTWindowShowsItsOwnPattern)
{
    FixtureProcess chat({"--class", "ChatGPT", "--window", "400x300+300+250"});
    ASSERT_TRUE(chat.ready());
    auto screen = std::make_shared<platform::X11ScreenService>();
    ASSERT_TRUE(waitForWindow(*screen, chat.window(), true));
    // Asked to span 150 to 1050 across and 100 to 800 down, around a window asked for at 300 to
    // 700 and 250 to 550, which leaves a wide margin for decorations.
    FixtureProcess cover(
        {"--class", "Cover", "--window", "900x700+150+100", "--pattern", "solid", "--color", "808080"});
    ASSERT_TRUE(cover.ready());
    ASSERT_TRUE(waitForWindow(*screen, cover.window(), true));

    // On the screen, every corner of the ChatGPT window shows the cover.
    const auto info = findWindow(*screen, chat.window());
    ASSERT_TRUE(info);
    const QRect frame = info->frame.toRect();
    // Polled, since a window can be listed before its pixels are drawn.
    ASSERT_TRUE(testenv::waitUntil(
        [&] {
            for (QPoint p :
                 {frame.topLeft(), frame.topRight(), frame.bottomLeft(), frame.bottomRight(), frame.center()})
                if (!near(colorAtRoot(*screen, p), QColor(0x80, 0x80, 0x80)))
                    return false;
            return true;
        },
        5s));

    // Through the filter a recording would use, the still is ChatGPT's own.
    platform::Services services;
    services.screen = screen;
    Recorder rec(services);
    rec.setSourceID("ChatGPT");
    const Recorder::FilterResult r = rec.makeFilter(screen->shareableContent(false, true));
    ASSERT_TRUE(r.isWindow);
    const QImage full = screen->captureImage(r.filter, stillOf(r.width, r.height));
    EXPECT_EQ(full.size(), QSize(r.width, r.height));
    EXPECT_TRUE(quadPattern(full));
    // Scaled down as the preview does.
    const QImage small = screen->captureImage(r.filter, stillOf(200, 156));
    EXPECT_EQ(small.size(), QSize(200, 156));
    EXPECT_TRUE(quadPattern(small));
    std::cout << "covered ChatGPT still " << full.width() << " x " << full.height() << ": top left "
              << colorAt(full, 0.25, 0.4).name().toStdString() << ", top right "
              << colorAt(full, 0.75, 0.4).name().toStdString() << ", bottom left "
              << colorAt(full, 0.25, 0.85).name().toStdString() << ", bottom right "
              << colorAt(full, 0.75, 0.85).name().toStdString() << "; on screen at its centre "
              << colorAtRoot(*screen, frame.center()).name().toStdString() << "\n";
}

TEST(ScreenStill, DisplayStillIsScaledAndLeavesTheCursorOutUnlessAsked)
{
    // One plain colour over the whole display, so a pixel that isn't green near the pointer must
    // be the cursor's.
    FixtureProcess backdrop(
        {"--class", "Backdrop", "--window", "1920x1080+0+0", "--pattern", "solid", "--color", "00ff00"});
    ASSERT_TRUE(backdrop.ready());
    platform::X11ScreenService screen;
    ASSERT_TRUE(waitForWindow(screen, backdrop.window(), true));
    const auto display = screen.shareableContent(false, true).displays.first();
    const auto filter = screen.filterForDisplay(display);

    const QImage preview = screen.captureImage(filter, stillOf(760, 427));
    EXPECT_EQ(preview.size(), QSize(760, 427));
    EXPECT_TRUE(near(colorAt(preview, 0.5, 0.5), Qt::green));

    const QPoint pointer(960, 600);
    QCursor::setPos(QGuiApplication::primaryScreen(), pointer);
    ASSERT_TRUE(testenv::waitUntil([&] { return QCursor::pos() == pointer; }, 2s));
    // Counts over a square of 17 x 17, or 289 pixels, reaching to both sides of the pointer
    // because a cursor's hot spot may lie anywhere in its shape. The still is as large as the
    // display, so the pointer's position is also the pixel's.
    auto cursorPixels = [&](bool withCursor) {
        const QImage still = screen.captureImage(filter, stillOf(1920, 1080, withCursor));
        int differing = 0;
        for (int y = pointer.y() - 8; y <= pointer.y() + 8; ++y)
            for (int x = pointer.x() - 8; x <= pointer.x() + 8; ++x)
                differing += !near(still.pixelColor(x, y), Qt::green);
        return differing;
    };
    EXPECT_EQ(cursorPixels(false), 0);
    // Only a low floor, as the cursor's shape and size depend on the theme.
    EXPECT_GT(cursorPixels(true), 10);
}

TEST(ScreenStill, MinimisedOrClosedWindowGivesAnError)
{
    FixtureProcess app({"--class", "Shy", "--window", "400x300+100+100"});
    ASSERT_TRUE(app.ready());
    platform::X11ScreenService screen;
    const auto info = waitForWindow(screen, app.window(), true);
    ASSERT_TRUE(info);
    // Made while the window is still on screen and used for each capture below, so a failure comes
    // from the window's state when the picture is taken.
    const auto filter = screen.filterForWindow(*info);
    EXPECT_NO_THROW(screen.captureImage(filter, stillOf(200, 150)));
    ASSERT_TRUE(app.command("minimize 1"));
    ASSERT_TRUE(waitForWindow(screen, app.window(), false));
    EXPECT_THROW(screen.captureImage(filter, stillOf(200, 150)), platform::PlatformError);
    ASSERT_TRUE(app.command("close 1"));
    ASSERT_TRUE(testenv::waitUntil([&] { return !findWindow(screen, app.window()); }, 5s));
    EXPECT_THROW(screen.captureImage(filter, stillOf(200, 150)), platform::PlatformError);
    EXPECT_THROW(screen.captureImage(filter, stillOf(0, 150)), platform::PlatformError);
}
