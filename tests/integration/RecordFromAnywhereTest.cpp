// A whole take driven from another program's window, against the real
// program, X server, PulseAudio, espeak-ng and FFmpeg of the headless session
// and a notification server on its bus: the global keys start, pause, resume
// and stop it, the saved movie holds only the recorded time and the closing
// words, the desktop is told it was saved, and the command line finds the
// program idle afterwards.

#include "integration/ChatGPTWindowTest.h"
#include "integration/NotificationServer.h"
#include "integration/SpokenWords.h"

#include "audio/Speaker.h"
#include "platform/desktop/Paths.h"
#include "recorder/Settings.h"
#include "support/MovieProbe.h"
#include "support/TestEnvironment.h"

#include <QElapsedTimer>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <memory>

using namespace std::chrono_literals;

namespace {

constexpr auto kLaunchTimeout = 15s;
constexpr auto kStartTimeout = 20s;
constexpr auto kAnswerTimeout = 10s;
constexpr auto kSaveTimeout = 60s;
constexpr auto kNotifyTimeout = 10s;
constexpr auto kRecordedStretch = 2s; // before the pause and after it
constexpr auto kPausedStretch = 5000ms;
constexpr double kFrameSeconds = 1.0 / 30;
// A key press reaches the take within this; the take's clock and ours differ by no more.
constexpr double kKeyLatencySeconds = 0.7;
// The take ends once the closing words have been played out and a short wait
// after them: 1.3 to 1.9 s after the end of their sound here. Far less than
// the paused time, which would lengthen the movie by 5 s.
constexpr double kAfterWordsSeconds = 2.5;
constexpr float kSpeechThreshold = 0.02f;

class RecordFromAnywhereTest : public ChatGPTWindowTest {
protected:
    void SetUp() override
    {
        testenv::clearSettings();
        // No microphone: the closing words are the movie's last sound.
        Settings().setString("mic", "none");
        ASSERT_NO_FATAL_FAILURE(ChatGPTWindowTest::SetUp());
        ASSERT_TRUE(notifications.ready());
    }

    // Presses `keys` with the fixture's window focused; waits for the log's
    // `line`. Gives the time of the press on `clock` (in seconds).
    double pressInTheFixture(const QString& keys, const QString& line, std::chrono::milliseconds timeout,
                             const QElapsedTimer& clock = {})
    {
        focusWindow(chatgpt->window());
        const int before = MervaneProcess::logCount(line);
        const double pressed = clock.isValid() ? double(clock.elapsed()) / 1000 : 0;
        pressKeys(keys);
        EXPECT_TRUE(MervaneProcess::waitForLogCount(line, before + 1, timeout)) << keys.toStdString();
        return pressed;
    }

    std::optional<MervaneProcess::Launch> status() const { return app->launchWith({"--status"}, kAnswerTimeout); }

    NotificationServer notifications;
};

TEST_F(RecordFromAnywhereTest, TheGlobalKeysRecordPauseResumeAndStopATakeThatIsNotifiedWhenSaved)
{
    app = std::make_unique<MervaneProcess>();
    ASSERT_TRUE(MervaneProcess::waitForLog("  global shortcut toggle Ctrl+Alt+R: bound", kLaunchTimeout));
    ASSERT_TRUE(MervaneProcess::waitForLog("  global shortcut pause Ctrl+Alt+P: bound", kLaunchTimeout));
    ASSERT_TRUE(app->mainWindow(kLaunchTimeout).has_value());

    // Our own clock of what the user did: recorded, paused, recorded.
    QElapsedTimer wall;
    pressInTheFixture("ctrl+alt+r", "  message: Recording ChatGPT", kStartTimeout);
    wall.start();
    testenv::spin(kRecordedStretch);
    const double pausedAt = pressInTheFixture("ctrl+alt+p", "  pause after ", kAnswerTimeout, wall);
    testenv::spin(kPausedStretch / 2);
    const std::optional<MervaneProcess::Launch> paused = status();
    ASSERT_TRUE(paused.has_value());
    EXPECT_TRUE(QRegularExpression("^paused 0:0[1-3]\n$").match(paused->out).hasMatch()) << paused->out.toStdString();
    testenv::spin(kPausedStretch / 2);
    const double pausedFor = pressInTheFixture("ctrl+alt+p", "  resume after ", kAnswerTimeout, wall) - pausedAt;
    testenv::spin(kRecordedStretch);
    const double recordedWall =
        pressInTheFixture("ctrl+alt+r", "  message: Saved Mervane ", kSaveTimeout, wall) - pausedFor;
    EXPECT_EQ(MervaneProcess::logCount("  global shortcut toggle pressed"), 2);
    EXPECT_EQ(MervaneProcess::logCount("  global shortcut pause pressed"), 2);

    // The take's clock counted the recorded time only.
    ASSERT_EQ(savedMovies().size(), 1);
    const QString movie = platform::Paths::recordingsFolder() + "/" + savedMovies().first();
    const double recorded = testenv::loggedSeconds(R"(closing announcement at ([\d.]+) s)");
    ASSERT_GT(recorded, 0);
    EXPECT_NEAR(recorded, recordedWall, kKeyLatencySeconds) << "paused for " << pausedFor << " s";

    // The movie is the recorded time and the closing words after it: the
    // words end where they end when spoken alone, the movie just after them.
    const double wordsEnd = spoken("Saved. " + Speaker::spokenDuration(recorded) + ".").end;
    ASSERT_GT(wordsEnd, 0);
    const double length = movieprobe::durationSeconds(movie);
    const std::vector<float> sound = movieprobe::audio(movie, 0, 1);
    EXPECT_NEAR(movieprobe::lastLoudTime(sound, 1, kSpeechThreshold), recorded + wordsEnd, 2 * kFrameSeconds);
    EXPECT_GE(length, recorded + wordsEnd - kFrameSeconds);
    EXPECT_LE(length, recorded + wordsEnd + kAfterWordsSeconds);

    // The desktop was told, with the buttons that play and show the movie.
    const QStringList fields = notifications.nextNotificationFields(kNotifyTimeout);
    ASSERT_EQ(fields.size(), 4) << fields.join('|').toStdString();
    EXPECT_TRUE(QRegularExpression("^Saved " + QRegularExpression::escape(savedMovies().first()) + " \\(0:0[3-5]\\)$")
                    .match(fields[1])
                    .hasMatch())
        << fields[1].toStdString();
    EXPECT_EQ(fields[3], "play,Play,show,Show in Folder");

    const std::optional<MervaneProcess::Launch> after = status();
    ASSERT_TRUE(after.has_value());
    EXPECT_EQ(after->out, "idle\n");
    EXPECT_EQ(after->exitCode, 0);
}

} // namespace
