/*
 * Records real takes of the X11 screen and the PulseAudio sound through CaptureSession, then
 * probes the raw movie for what went into it. Each test opens its fixture window and tone players
 * first, builds a filter from the shareable content, gives the session the filter's picture size,
 * and then runs start, timed waits and stop. The file is probed once stop has finished. In it the
 * picture is stream 0, the system sound audio track 0 and the microphone audio track 1. Each sound
 * source has its own frequency, so the level at one frequency tells whether that source was
 * recorded.
 */
#include "capture/CaptureSession.h"
#include "capture/MakeFilter.h"
#include "integration/FixtureProcess.h"
#include "integration/ScreenTestSupport.h"
#include "integration/SoundTestSupport.h"
#include "platform/audio/PulseAudioCapture.h"
#include "platform/screen/x11/X11ScreenService.h"
#include "support/MovieProbe.h"
#include "support/TaskRunner.h"
#include "support/TestEnvironment.h"

#include <QFile>

#include <gtest/gtest.h>

#include <cstdio>

using namespace std::chrono_literals;
using namespace soundtest;

namespace {

// The takes' picture rate.
constexpr int kFramesPerSecond = 30;

// The real screen and sound of the headless session.
platform::Services realServices()
{
    platform::Services s;
    s.screen = std::make_shared<platform::X11ScreenService>();
    s.audioCapture = std::make_shared<platform::PulseAudioCapture>();
    return s;
}

// The stream configuration the start sequence builds for a filter.
platform::StreamConfiguration configurationFor(const FilterResult& f, qint64 processID)
{
    platform::StreamConfiguration c;
    c.ignoreShadowsSingleWindow = f.isWindow;
    // A window take passes the recorded program's process ID, which keeps other programs' sound
    // out of the system track; the screen take passes 0 and expects another player's tone in it.
    c.audioProcessID = processID;
    c.captureMicrophone = true;
    c.microphoneCaptureDeviceID = "test-mic";
    return c;
}

TEST(CaptureTake, AChatGptWindowTakeHasItsOwnPictureEvenWhenCoveredItsToneAndTheMicrophone)
{
    // The content size is odd, 641 x 481, so the even sides checked below cannot simply be copied
    // from it.
    FixtureProcess app({"--class", "ChatGPT", "--tone", "440", "--animate", "--window", "641x481+100+100"});
    ASSERT_TRUE(app.ready());
    Player other({"880", "20"}); // another program's sound, not to be recorded
    ASSERT_TRUE(other.waitUntilPlaying());
    std::this_thread::sleep_for(kSinkSettle);

    const platform::Services services = realServices();
    // The filter is built from a single listing of the windows, so the window has to be listed
    // before that listing is taken.
    ASSERT_TRUE(screentest::waitForWindow(*services.screen, app.window(), true));
    const FilterResult f =
        makeWindowFilter("ChatGPT", std::nullopt, services.screen->shareableContent(false, true), *services.screen);
    const QString url = testenv::home() + "/Mervane-take-raw.mp4";
    CaptureSession session(services, url, platform::media::PictureFormat{f.width, f.height, kFramesPerSecond});
    testenv::run(session.start(f.filter, configurationFor(f, app.pid()), true));
    // The waits set the take's timeline: 1.5 s uncovered, 2 s covered and 1.5 s uncovered again,
    // which makes the 5.0 s expected below. The half second of tolerance leaves room for the time
    // the covering window needs to open and close. Changing a wait means changing the expected
    // length and the sample times too.
    testenv::spin(1500ms);
    // Another window covers most of it for two seconds.
    FixtureProcess cover({"--class", "Cover", "--pattern", "solid", "--color", "ff00ff", "--window", "700x500+80+80"});
    ASSERT_TRUE(cover.ready());
    testenv::spin(2000ms);
    ASSERT_TRUE(cover.command("close 1"));
    testenv::spin(1500ms);
    // Read while the session still runs, so that its own idea of the video time can be held
    // against the length of the finished file.
    const auto atStop = session.videoTimeNow();
    testenv::run(session.stop());

    // The window's even pixel size: 641 x 481 of content plus the frame.
    EXPECT_EQ(f.width % 2, 0);
    EXPECT_EQ(f.height % 2, 0);
    const auto streams = movieprobe::streams(url);
    // Fatal on a mismatch, because the lines below index all three streams.
    ASSERT_EQ(streams.size(), 3);
    EXPECT_EQ(streams[0].codecName, "h264");
    EXPECT_EQ(streams[0].profile, "High");
    EXPECT_EQ(streams[0].width, f.width);
    EXPECT_EQ(streams[0].height, f.height);
    EXPECT_EQ(streams[1].handlerName, "System audio");
    EXPECT_EQ(streams[2].handlerName, "Microphone");
    const double seconds = movieprobe::readableVideoSeconds(url);
    EXPECT_NEAR(seconds, 5.0, 0.5);
    ASSERT_TRUE(atStop);
    EXPECT_NEAR(*atStop, seconds, 0.3);

    // The window's own picture before, while and after it is covered: the
    // lower half of the pattern (the animation runs in the upper half).
    for (double at : {0.5, 2.5, 3.0, 4.5}) {
        // With the cover up from about 1.5 s to 3.5 s, 0.5 falls before it, 2.5 and 3.0 during it
        // and 4.5 after it. Both sampled points lie under the magenta cover, so a picture cut from
        // the screen instead of the window would show magenta at 2.5 and 3.0.
        const QImage picture = movieprobe::picture(url, at);
        ASSERT_FALSE(picture.isNull()) << at;
        EXPECT_TRUE(screentest::near(screentest::colorAt(picture, 0.25, 0.85), Qt::blue)) << at;
        EXPECT_TRUE(screentest::near(screentest::colorAt(picture, 0.75, 0.85), Qt::white)) << at;
    }
    const auto system = movieprobe::audio(url, 0);
    const auto mic = movieprobe::audio(url, 1);
    EXPECT_NEAR(movieprobe::seconds(system), seconds, 0.5);
    EXPECT_NEAR(movieprobe::seconds(mic), seconds, 0.5);
    EXPECT_GT(movieprobe::toneLevelInBlocks(system, 440, 1.0, 4.0), 0.3);
    EXPECT_LT(movieprobe::toneLevel(system, 880, 1.0, 4.0), 0.01);
    EXPECT_GT(movieprobe::toneLevelInBlocks(mic, 660, 1.0, 4.0), 0.1);
    EXPECT_GT(session.micSamples(), 0);
    std::printf("window take: %dx%d %s %s, %.2f s of video; system audio 440 Hz at %.2f (880 Hz at %.3f); "
                "microphone 660 Hz at %.2f, %lld buffers\n",
                streams[0].width, streams[0].height, qPrintable(streams[0].codecName), qPrintable(streams[0].profile),
                seconds, movieprobe::toneLevel(system, 440, 1.0, 4.0), movieprobe::toneLevel(system, 880, 1.0, 4.0),
                movieprobe::toneLevel(mic, 660, 1.0, 4.0), static_cast<long long>(session.micSamples()));
}

TEST(CaptureTake, AnEntireScreenTakeLeavesOutOurOwnPlaybackAndAMutedMiddleIsSilent)
{
    FixtureProcess moving({"--class", "Moving", "--animate", "--window", "400x300+50+50"});
    ASSERT_TRUE(moving.ready());
    Player other({"620", "20"});
    ASSERT_TRUE(other.waitUntilPlaying());
    OwnTone own(1000); // what the announcements would be
    std::this_thread::sleep_for(kSinkSettle);

    const platform::Services services = realServices();
    const FilterResult f = makeScreenFilter(services.screen->shareableContent(false, true), *services.screen);
    const QString url = testenv::home() + "/Mervane-screen-raw.mp4";
    CaptureSession session(services, url, platform::media::PictureFormat{f.width, f.height, kFramesPerSecond});
    // Process 0 stands for no single program: the other player's 620 Hz must be in the take, while
    // the 1000 Hz played by this very process must not.
    testenv::run(session.start(f.filter, configurationFor(f, 0), true));
    testenv::spin(1500ms);
    session.setMicMuted(true);
    testenv::spin(1500ms);
    session.setMicMuted(false);
    testenv::spin(1500ms);
    testenv::run(session.stop());

    const auto streams = movieprobe::streams(url);
    ASSERT_EQ(streams.size(), 3);
    EXPECT_EQ(streams[0].width, 1920);
    EXPECT_EQ(streams[0].height, 1080);
    const auto system = movieprobe::audio(url, 0);
    EXPECT_GT(movieprobe::toneLevelInBlocks(system, 620, 1.0, 4.0), 0.25);
    EXPECT_LT(movieprobe::toneLevel(system, 1000, 1.0, 4.0), 0.01);
    // The microphone track keeps its length, silent while muted (the edges
    // are left out: sound reaches the queue some milliseconds after it was heard).
    const auto mic = movieprobe::audio(url, 1);
    EXPECT_NEAR(movieprobe::seconds(mic), movieprobe::seconds(system), 0.3);
    // The microphone is muted from about 1.5 s to 3.0 s of a 4.5 s take. The three ranges, 0.3 to
    // 1.2, 2.0 to 2.7 and 3.6 to 4.2, each stay at least 0.3 s away from a switch or an end of the
    // take.
    EXPECT_GT(movieprobe::toneLevelInBlocks(mic, 660, 0.3, 1.2), 0.1);
    EXPECT_LT(movieprobe::rms(mic, 2.0, 2.7), 0.001);
    EXPECT_GT(movieprobe::toneLevelInBlocks(mic, 660, 3.6, 4.2), 0.1);
}

} // namespace
