// The window's level meters during a real take: "ChatGPT" plays a tone of a
// known level, the session's test microphone its sine, and while it records
// both meters read those levels, which the take's tracks file holds too;
// hidden or minimised, the window looks at nothing; muted, the microphone's
// meter says so.

#include "integration/FixtureProcess.h"
#include "integration/RecorderTakeTest.h"
#include "integration/SoundTestSupport.h"

#include "recorder/Recorder.h"
#include "recorder/RecordingNames.h"
#include "support/MovieProbe.h"
#include "support/TestEnvironment.h"
#include "ui/LevelMeters.h"
#include "ui/RecorderView.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

using namespace std::chrono_literals;
using Meter = LevelMeters::Meter;

namespace {

// The application's tone: 440 Hz at a quarter of full scale, -12 dBFS.
constexpr double kToneHz = 440;
constexpr double kToneAmplitude = 0.25;
// The session's test microphone, PulseAudio's sine source, plays at half scale.
constexpr double kMicrophoneAmplitude = 0.5;
// A meter reads a peak; the movie's AAC and the moment a look falls on may
// move it by this much.
constexpr double kMeterToleranceDb = 2.0;
constexpr auto kLookEvery = 100ms;

double dB(double amplitude)
{
    return 20 * std::log10(amplitude);
}

double median(std::vector<double> values)
{
    if (values.empty())
        return -1000;
    std::nth_element(values.begin(), values.begin() + std::ptrdiff_t(values.size() / 2), values.end());
    return values[values.size() / 2];
}

// The highest magnitude of mono samples in [from, to) seconds.
double peakOf(const std::vector<float>& samples, double from, double to)
{
    float peak = 0;
    const auto first = size_t(from * movieprobe::kSampleRate);
    const auto last = std::min(samples.size(), size_t(to * movieprobe::kSampleRate));
    for (size_t i = first; i < last; ++i)
        peak = std::max(peak, std::fabs(samples[i]));
    return peak;
}

class LevelMetersLiveTest : public RecorderTakeTest {};

TEST_F(LevelMetersLiveTest, BothMetersReadTheSoundAsItGoesIntoTheMovie)
{
    FixtureProcess app({"--class", "ChatGPT", "--tone", QString::number(kToneHz), "--tone-volume",
                        QString::number(kToneAmplitude), "--animate", "--window", "640x480+40+80"});
    ASSERT_TRUE(app.ready());
    std::this_thread::sleep_for(soundtest::kSinkSettle);
    Recorder rec(platform::linuxServices());
    rec.setSourceID("ChatGPT");
    rec.setKeepTracks(true); // the sounds as they went in, to compare with
    RecorderView view(&rec);
    view.resize(480, 740);
    view.show();
    LevelMeters& meters = *view.levelMeters();
    ASSERT_NO_FATAL_FAILURE(startTake(rec));
    testenv::spin(50ms); // the view hears of the take
    ASSERT_TRUE(meters.isVisible());
    ASSERT_TRUE(meters.refreshing());

    // Read as a person would glance at them, from the take's first second on.
    ASSERT_TRUE(testenv::waitUntil([&] { return rec.elapsed() >= 1.0; }, 30s));
    const double from = rec.elapsed();
    std::vector<double> application, microphone;
    while (rec.elapsed() < from + 2.0) {
        testenv::spin(kLookEvery);
        application.push_back(meters.application().levelDb());
        microphone.push_back(meters.microphone().levelDb());
    }
    const double to = rec.elapsed();
    // A picture of them, for a look by eye (see the screenshot test).
    if (const QString dir = qEnvironmentVariable("MERVANE_SCREENSHOT_DIR"); !dir.isEmpty())
        view.grab().save(dir + "/main-window-meters.png");

    // Hidden or minimised, nothing is looked at; shown again, the meters go on.
    const struct {
        const char* name;
        std::function<void()> away;
        std::function<void()> back;
    } aways[] = {
        {"hidden", [&] { view.hide(); }, [&] { view.show(); }},
        {"minimised", [&] { view.showMinimized(); }, [&] { view.showNormal(); }},
    };
    for (const auto& away : aways) {
        away.away();
        EXPECT_TRUE(testenv::waitUntil([&] { return !meters.refreshing(); }, 2s)) << away.name;
        const qint64 looksAway = meters.looks();
        testenv::spin(300ms);
        EXPECT_EQ(meters.looks(), looksAway) << "looked while " << away.name;
        away.back();
        EXPECT_TRUE(testenv::waitUntil([&] { return meters.looks() > looksAway + 3; }, 2s)) << away.name;
    }

    // Muted, the microphone's meter says so and what goes in is silence.
    const double heardMicDb = meters.microphone().levelDb();
    rec.setMuteMyVoice(true);
    testenv::spin(1s);
    EXPECT_EQ(meters.shows(Meter::microphone), LevelMeters::Shows::muted);
    EXPECT_LT(meters.microphone().levelDb(), heardMicDb - 15) << "the meter fell: silence went in";
    rec.setMuteMyVoice(false);
    ASSERT_NO_FATAL_FAILURE(stopAndSave(rec));
    EXPECT_TRUE(meters.isHidden());
    EXPECT_FALSE(meters.refreshing());

    // The tracks file holds each sound as it went into the movie.
    ASSERT_TRUE(rec.lastFile());
    const QString tracks = RecordingNames::tracksPath(*rec.lastFile());
    const double applicationTrackDb = dB(peakOf(movieprobe::audio(tracks, 0), from, to));
    const double microphoneTrackDb = dB(peakOf(movieprobe::audio(tracks, 1), from, to));
    const double applicationMeterDb = median(application);
    const double microphoneMeterDb = median(microphone);
    EXPECT_NEAR(applicationMeterDb, dB(kToneAmplitude), kMeterToleranceDb) << "the tone's own level";
    EXPECT_NEAR(applicationMeterDb, applicationTrackDb, kMeterToleranceDb) << "the application's track";
    EXPECT_NEAR(microphoneMeterDb, dB(kMicrophoneAmplitude), kMeterToleranceDb) << "the sine's own level";
    EXPECT_NEAR(microphoneMeterDb, microphoneTrackDb, kMeterToleranceDb) << "the microphone's track";
    std::printf("meters over %.1f-%.1f s: application %.2f dBFS (track %.2f), microphone %.2f dBFS (track %.2f)\n",
                from, to, applicationMeterDb, applicationTrackDb, microphoneMeterDb, microphoneTrackDb);
}

} // namespace
