// A take of the entire screen shared through the ScreenCast portal while the
// desktop's output changes size: the portal's PipeWire stream then changes its
// format, and the take goes on with the whole screen fitted into the movie's
// frame. Only sway's headless output takes another mode from a test (swaymsg);
// GNOME's headless monitor has the one mode it was made with, and KWin 5.27
// here crashes at the first picture of a stream.

#include "capture/CaptureSession.h"
#include "capture/MakeFilter.h"
#include "platform/audio/PulseAudioCapture.h"
#include "platform/media/MovieIndex.h"
#include "platform/screen/portal/PortalScreenService.h"
#include "support/MovieProbe.h"
#include "support/ScreenTakeChecks.h"
#include "support/TaskRunner.h"
#include "support/TestEnvironment.h"

#include <QColor>
#include <QImage>
#include <QSize>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <future>
#include <memory>

using namespace std::chrono_literals;

namespace {

// The takes' picture rate.
constexpr int kFramesPerSecond = 30;

constexpr auto kBindTimeout = 30s;
// How long the take stays at each size, and when in that stretch its picture
// is looked at: the portal follows a new mode within a few pictures.
constexpr auto kPhase = 2500ms;
constexpr double kSettleSeconds = 1.2;
// The portal repeats its last picture while nothing changes: a longer gap
// between two pictures is pictures lost.
constexpr double kMostGapSeconds = 0.3;
constexpr int kColourTolerance = 30;
// sway's background (scripts/headless-sway.sh) fills the screen: no window
// is opened. The test repaints it in a colour next to it after each change.
const QColor kBackground(0x3d, 0x5a, 0x80);
const QColor kRepainted(0x3f, 0x5c, 0x82);
const char* const kOutput = "HEADLESS-1";

bool near(QColor c, QColor expected)
{
    return std::abs(c.red() - expected.red()) <= kColourTolerance &&
           std::abs(c.green() - expected.green()) <= kColourTolerance &&
           std::abs(c.blue() - expected.blue()) <= kColourTolerance;
}

QColor colourAt(const QImage& image, double fx, double fy)
{
    return image.pixelColor(std::clamp(int(fx * image.width()), 0, image.width() - 1),
                            std::clamp(int(fy * image.height()), 0, image.height() - 1));
}

// Gives the output another mode and repaints its background in `colour`:
// the portal sends a picture only when the screen changed, and a picture of
// the new size may otherwise wait for the next change (xdg-desktop-portal-wlr
// 0.8 sends none of its own after a mode change back).
void setOutputMode(const QSize& size, const QColor& colour)
{
    movieprobe::run("swaymsg", {"output", kOutput, "mode", QString("%1x%2").arg(size.width()).arg(size.height())});
    movieprobe::run("swaymsg", {"output", kOutput, "bg", colour.name(), "solid_color"});
}

// The output is the desktop's, which the tests after this one find as they
// expect it: its mode and background are put back however this test ends.
struct OutputModeRestored {
    QSize mode;
    ~OutputModeRestored() { setOutputMode(mode, kBackground); }
};

TEST(PortalScreenSize, AScreenSharedThroughThePortalIsRecordedWholeThroughASizeChange)
{
    if (qEnvironmentVariable("XDG_SESSION_TYPE") != "wayland" || qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        GTEST_SKIP() << "needs a Wayland desktop: MERVANE_SESSION=sway scripts/headless-session";
    if (qEnvironmentVariable("XDG_CURRENT_DESKTOP") != "sway")
        GTEST_SKIP() << "only sway's headless output can be given another size by a test; GNOME's headless "
                        "monitor keeps the one mode it was made with, and KWin 5.27 crashes streaming pictures "
                        "without OpenGL";
    testenv::clearLog();
    const QSize full(1920, 1080);
    const QSize small(1024, 768);
    platform::Services services;
    services.screen = std::make_shared<platform::PortalScreenService>(nullptr);
    services.audioCapture = std::make_shared<platform::PulseAudioCapture>();
    ASSERT_TRUE(services.screen->preflightAccess());
    FilterResult f = makeScreenFilter(services.screen->shareableContent(false, true), *services.screen);
    // sway's chooser answers the portal's question at once.
    auto bound = std::async(std::launch::async, [&] { return services.screen->bindSource(f.filter); });
    ASSERT_TRUE(testenv::waitUntil([&] { return bound.wait_for(0s) == std::future_status::ready; }, kBindTimeout));
    const QSize shared = bound.get();
    ASSERT_EQ(shared, full);

    const QString movie = testenv::home() + "/Mervane-portal-resized-raw.mp4";
    CaptureSession session(services, movie, platform::media::PictureFormat{shared.width(), shared.height(), kFramesPerSecond});
    platform::StreamConfiguration config;
    testenv::run(session.start(f.filter, config, false));
    const OutputModeRestored restored{full};
    testenv::spin(kPhase);
    setOutputMode(small, kRepainted);
    const double changed = session.videoTimeNow().value_or(0);
    testenv::spin(kPhase);
    setOutputMode(full, kBackground);
    const double changedBack = session.videoTimeNow().value_or(0);
    testenv::spin(kPhase);
    testenv::run(session.stop());
    ASSERT_EQ(platform::media::MovieIndex::writeInPlace(movie, platform::media::MovieIndex::Placement::atEnd),
              platform::media::MovieIndex::Outcome::written);

    const std::vector<double> shown = movieprobe::pictureTimes(movie);
    const double largestGap =
        screentake::expectPicturesThroughout(shown, changedBack + kSettleSeconds, kMostGapSeconds);
    // 1024 x 768 in the movie's 1920 x 1080 is 1440 x 1080 between black bars
    // of 240 pixels; the background reaches the screen's corners at each size.
    for (const double at : {changed - kSettleSeconds, changedBack + kSettleSeconds}) {
        SCOPED_TRACE(at);
        const QImage picture = movieprobe::picture(movie, at);
        ASSERT_FALSE(picture.isNull());
        EXPECT_TRUE(near(colourAt(picture, 0.02, 0.03), kBackground));
        EXPECT_TRUE(near(colourAt(picture, 0.98, 0.97), kBackground));
    }
    {
        SCOPED_TRACE("at 1024 x 768");
        const QImage picture = movieprobe::picture(movie, changed + kSettleSeconds);
        ASSERT_FALSE(picture.isNull());
        EXPECT_TRUE(near(colourAt(picture, 0.0625, 0.5), Qt::black));
        EXPECT_TRUE(near(colourAt(picture, 0.9375, 0.5), Qt::black));
        EXPECT_TRUE(near(colourAt(picture, 0.14, 0.03), kBackground));
        EXPECT_TRUE(near(colourAt(picture, 0.86, 0.97), kBackground));
    }
    const QStringList lines = testenv::logLines().filter("screen: the screen changed from ");
    ASSERT_EQ(lines.size(), 2) << lines.join('\n').toStdString();
    EXPECT_TRUE(lines[0].contains("1920 x 1080 to 1024 x 768")) << lines[0].toStdString();
    EXPECT_TRUE(lines[1].contains("1024 x 768 to 1920 x 1080")) << lines[1].toStdString();
    screentake::expectLengthsAndKeyFrames(movie, shown, kMostGapSeconds);
    std::printf("portal take through a size change: %zu pictures, largest gap %.3f s; stated %.3f s\n", shown.size(),
                largestGap, movieprobe::statedLengths(movie).movie);
}

} // namespace
