// Takes paused and resumed, against the real X server, PulseAudio, espeak-ng
// and FFmpeg of the headless session: what happens while paused never reaches
// the movie, and the movie has no gap where the pauses were.

#include "integration/FixtureProcess.h"
#include "integration/MervaneProcess.h"
#include "integration/RecorderTakeTest.h"

#include "audio/Speaker.h"
#include "recorder/Recorder.h"
#include "support/MovieProbe.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <signal.h>

using namespace std::chrono_literals;

namespace {

constexpr double kFrameSeconds = 1.0 / 30;
constexpr float kSpeechThreshold = 0.02f;
// Heard only while paused: the fixture's tone and its window's colour.
constexpr double kPausedHz = 880;
const char* const kRecordedColor = "ff0000";
const char* const kPausedColor = "00ffff";

using PauseTakeTest = RecorderTakeTest;

TEST_F(PauseTakeTest, ATakePausedTwiceKeepsOnlyWhatWasRecordedWithTheAnnouncementsInPlace)
{
    FixtureProcess app({"--class", "ChatGPT", "--pattern", "solid", "--color", kRecordedColor, "--tone",
                        QString::number(kPausedHz), "--window", "640x480"});
    ASSERT_TRUE(app.ready());
    ASSERT_TRUE(app.command("tone off"));
    Recorder rec(platform::linuxServices());
    rec.setSourceID("ChatGPT");
    rec.setMicID("none");
    rec.setKeepTracks(true);

    ASSERT_NO_FATAL_FAILURE(startTake(rec));
    for (const double until : {2.0, 4.0}) {
        ASSERT_TRUE(testenv::waitUntil([&] { return rec.elapsed() >= until; }, 60s));
        ASSERT_TRUE(rec.pause());
        EXPECT_FALSE(rec.pause()) << "already paused";
        EXPECT_EQ(rec.state(), Recorder::State::recording);
        ASSERT_TRUE(app.command(QString("color 1 ") + kPausedColor));
        ASSERT_TRUE(app.command("tone on"));
        const double pausedAt = rec.elapsed();
        testenv::spin(3s);
        EXPECT_NEAR(rec.elapsed(), pausedAt, 0.3) << "the elapsed time stands while paused";
        ASSERT_TRUE(app.command("tone off"));
        ASSERT_TRUE(app.command(QString("color 1 ") + kRecordedColor));
        // The fixture's last paused picture and sound are behind us before the take goes on.
        testenv::spin(300ms);
        ASSERT_TRUE(rec.resume());
        EXPECT_FALSE(rec.paused());
    }
    ASSERT_TRUE(testenv::waitUntil([&] { return rec.elapsed() >= 6.0; }, 60s));
    ASSERT_NO_FATAL_FAILURE(stopAndSave(rec));

    ASSERT_TRUE(rec.lastFile());
    const QString movie = *rec.lastFile();
    EXPECT_TRUE(rec.message()->startsWith("Saved ")) << rec.message()->toStdString();
    EXPECT_TRUE(rec.message()->endsWith(" (0:06)")) << rec.message()->toStdString();
    const double opening = testenv::loggedSeconds(R"(opening announcement at ([\d.]+) s)");
    const double closing = testenv::loggedSeconds(R"(closing announcement at ([\d.]+) s)");
    // The take's own clock: six recorded seconds, from the first picture on.
    EXPECT_GE(closing, 6.0);
    EXPECT_LT(closing, 6.6);

    // The closing words are heard where the log places them, and the movie
    // ends with them: no paused second is in it.
    const std::vector<float> sound = movieprobe::audio(movie, 0, 1);
    const Speech words = spoken("Saved. " + Speaker::spokenDuration(6) + ".");
    ASSERT_GE(words.lead, 0);
    const double heardClosing =
        closing - 0.05 +
        movieprobe::firstLoudTime(std::vector<float>(sound.begin() + size_t((closing - 0.05) * 48000), sound.end()), 1,
                                  kSpeechThreshold);
    EXPECT_NEAR(heardClosing, closing + words.lead, kFrameSeconds);
    EXPECT_NEAR(movieprobe::lastLoudTime(sound, 1, kSpeechThreshold), closing + words.end, kFrameSeconds);
    const double length = movieprobe::durationSeconds(movie);
    EXPECT_GE(length, closing + words.end - kFrameSeconds);
    EXPECT_LE(length, closing + words.end + 0.6) << "the words and the short wait after them";
    const Speech openingWords = spoken("Recording ChatGPT.");
    EXPECT_NEAR(movieprobe::firstLoudTime(sound, 1, kSpeechThreshold), opening + openingWords.lead, kFrameSeconds);

    // Neither the paused tone nor the paused colour, in the movie or the tracks.
    EXPECT_LT(movieprobe::toneLevel(sound, kPausedHz, 0, length), 0.01);
    const QString tracks = movie.chopped(4) + ".tracks.mp4";
    const std::vector<float> application = movieprobe::audio(tracks, 0, 1);
    EXPECT_NEAR(movieprobe::seconds(application), length, 0.2);
    EXPECT_LT(movieprobe::toneLevel(application, kPausedHz, 0, length), 0.01);
    // A still window's last picture may come before the closing words end:
    // every picture the movie holds is looked at.
    const std::vector<double> pictureTimes = movieprobe::pictureTimes(movie);
    ASSERT_FALSE(pictureTimes.empty());
    const double lastPicture = pictureTimes.back();
    for (double t = 0.1; t <= lastPicture; t += 0.25) {
        const QImage picture = movieprobe::picture(movie, t);
        ASSERT_FALSE(picture.isNull()) << t << " s";
        const QColor middle = picture.pixelColor(picture.width() / 2, picture.height() / 2);
        EXPECT_GT(middle.red(), 200) << "a paused picture at " << t << " s";
        EXPECT_LT(middle.green(), 60) << "a paused picture at " << t << " s";
    }
}

TEST_F(PauseTakeTest, AStopWhilePausedSavesWhatWasRecordedAndTheClosingWords)
{
    FixtureProcess app({"--class", "ChatGPT", "--animate", "--window", "640x480"});
    ASSERT_TRUE(app.ready());
    Recorder rec(platform::linuxServices());
    rec.setSourceID("ChatGPT");
    rec.setMicID("none");
    ASSERT_NO_FATAL_FAILURE(startTake(rec));
    ASSERT_TRUE(testenv::waitUntil([&] { return rec.elapsed() >= 2.0; }, 60s));
    ASSERT_TRUE(rec.pause());
    testenv::spin(4s);
    rec.toggle();
    EXPECT_FALSE(rec.paused());
    ASSERT_TRUE(testenv::waitUntil([&] { return rec.state() == Recorder::State::idle; }, 120s));

    ASSERT_TRUE(rec.lastFile());
    EXPECT_TRUE(rec.message()->endsWith(" (0:02)")) << rec.message()->toStdString();
    const double closing = testenv::loggedSeconds(R"(closing announcement at ([\d.]+) s)");
    EXPECT_GE(closing, 2.0);
    EXPECT_LT(closing, 2.6) << "the paused seconds are not in the take";
    const Speech words = spoken("Saved. " + Speaker::spokenDuration(2) + ".");
    const double length = movieprobe::durationSeconds(*rec.lastFile());
    EXPECT_GE(length, closing + words.end - kFrameSeconds);
    // The moving window keeps the picture going until the capture stops,
    // a little after the words were spoken; the three paused seconds would
    // be far more.
    EXPECT_LE(length, closing + words.end + 1.8);
}

TEST_F(PauseTakeTest, ATakeKilledWhilePausedIsRecoveredWithoutThePausedTime)
{
    FixtureProcess chatgpt({"--class", "ChatGPT", "--window", "640x400+60+120", "--animate"});
    ASSERT_TRUE(chatgpt.ready());
    std::optional<qint64> recordedMs;
    {
        MervaneProcess app({"--start"});
        ASSERT_TRUE(MervaneProcess::waitForLog("  message: Recording ChatGPT", 20s));
        testenv::spin(3s);
        const std::optional<MervaneProcess::Launch> pausing = app.launchWith({"--pause"}, 15s);
        ASSERT_TRUE(pausing && pausing->exitCode == 0);
        const std::optional<MervaneProcess::Launch> status = app.launchWith({"--status"}, 15s);
        ASSERT_TRUE(status);
        EXPECT_TRUE(status->out.startsWith("paused 0:0")) << status->out.toStdString();
        // Paused for longer than a fragment, so a file that counted the pause would show it.
        testenv::spin(4s);
        ::kill(pid_t(app.pid()), SIGKILL);
        ASSERT_TRUE(app.waitForExit(10s));
    }
    ASSERT_TRUE(savedMovies().isEmpty());

    Recorder rec(platform::linuxServices());
    ASSERT_TRUE(testenv::waitUntil([&] { return rec.message().has_value(); }, 60s));
    EXPECT_TRUE(rec.message()->startsWith("Recovered ")) << rec.message()->toStdString();
    ASSERT_TRUE(rec.lastFile());
    const double length = movieprobe::readableVideoSeconds(*rec.lastFile());
    // About three recorded seconds; a fragment may be lost, the paused four never count.
    EXPECT_GE(length, 1.0);
    EXPECT_LE(length, 4.0);
}

} // namespace
