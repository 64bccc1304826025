// A whole take driven from another program's window, against the real
// program, X server, PulseAudio, espeak-ng and FFmpeg of the headless session
// and a notification server on its bus: the global keys start, pause, resume
// and stop it, the saved movie holds only the recorded time and the closing
// words, the desktop is told it was saved, and the command line finds the
// program idle afterwards.

#include "integration/FixtureProcess.h"
#include "integration/MervaneProcess.h"

#include "audio/Speaker.h"
#include "platform/Services.h"
#include "platform/desktop/Paths.h"
#include "recorder/Settings.h"
#include "support/MovieProbe.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>

#include <qcoro/qcorotask.h>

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

// Presses keys as a user does, into whichever window has the keyboard.
void press(const QString& keys)
{
    runTool("xdotool", {"key", "--clearmodifiers", keys});
}

void focus(uint32_t window)
{
    runTool("xdotool", {"windowactivate", "--sync", QString::number(window)});
}

// The first number a log line matching `pattern` holds; -1 when none does.
double loggedSeconds(const QString& pattern)
{
    const QRegularExpression re(pattern);
    for (const QString& line : MervaneProcess::log())
        if (const QRegularExpressionMatch m = re.match(line); m.hasMatch())
            return m.captured(1).toDouble();
    return -1;
}

// Where the speech of `text` ends, as the program's voice renders it.
double spokenEnd(const QString& text)
{
    Speaker speaker(platform::linuxServices().speech);
    auto rendering = speaker.render(text);
    const std::optional<QString> file = QCoro::waitFor(rendering);
    if (!file)
        return -1;
    const std::vector<float> sound = movieprobe::audio(*file, 0, 1);
    QFile::remove(*file);
    return movieprobe::lastLoudTime(sound, 1, kSpeechThreshold);
}

// The notification service of the session: the fixture, which prints each
// notification it is sent as "notify ID<TAB>SUMMARY<TAB>BODY<TAB>ACTIONS".
class NotificationListener {
public:
    NotificationListener()
    {
        process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process_.start(MERVANE_BINARY_DIR "/tests/fixtures/notification_server");
        ready_ = readLine(kAnswerTimeout) == "ready";
    }
    ~NotificationListener()
    {
        process_.closeWriteChannel(); // it ends at the end of its input
        if (!process_.waitForFinished(3000))
            process_.kill();
        process_.waitForFinished(3000);
    }
    NotificationListener(const NotificationListener&) = delete;
    NotificationListener& operator=(const NotificationListener&) = delete;

    bool ready() const { return ready_; }
    // The fields of the next notification; none when none came in time.
    QStringList next(std::chrono::milliseconds timeout)
    {
        const QString line = readLine(timeout);
        return line.startsWith("notify ") ? line.mid(7).split('\t') : QStringList();
    }

private:
    QString readLine(std::chrono::milliseconds timeout)
    {
        testenv::waitUntil([&] { return process_.canReadLine() || process_.state() == QProcess::NotRunning; }, timeout);
        return process_.canReadLine() ? QString::fromUtf8(process_.readLine()).chopped(1) : QString();
    }

    QProcess process_;
    bool ready_ = false;
};

class RecordFromAnywhereTest : public testing::Test {
protected:
    void SetUp() override
    {
        testenv::clearLog();
        testenv::clearSettings();
        // No microphone: the closing words are the movie's last sound.
        Settings().setString("mic", "none");
        QDir(platform::Paths::recordingsFolder()).removeRecursively();
        chatgpt = std::make_unique<FixtureProcess>(
            QStringList{"--class", "ChatGPT", "--window", "640x400+60+120", "--animate"});
        ASSERT_TRUE(chatgpt->ready());
        ASSERT_TRUE(notifications.ready());
    }

    // Presses `keys` with the fixture's window focused; waits for the log's
    // `line`. Gives the time of the press on `clock` (in seconds).
    double pressInTheFixture(const QString& keys, const QString& line, std::chrono::milliseconds timeout,
                             const QElapsedTimer& clock = {})
    {
        focus(chatgpt->window());
        const int before = MervaneProcess::logCount(line);
        const double pressed = clock.isValid() ? double(clock.elapsed()) / 1000 : 0;
        press(keys);
        EXPECT_TRUE(MervaneProcess::waitForLogCount(line, before + 1, timeout)) << keys.toStdString();
        return pressed;
    }

    std::optional<MervaneProcess::Launch> status() const { return app->launchWith({"--status"}, kAnswerTimeout); }

    NotificationListener notifications;
    std::unique_ptr<FixtureProcess> chatgpt;
    std::unique_ptr<MervaneProcess> app;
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
    const double recorded = loggedSeconds(R"(closing announcement at ([\d.]+) s)");
    ASSERT_GT(recorded, 0);
    EXPECT_NEAR(recorded, recordedWall, kKeyLatencySeconds) << "paused for " << pausedFor << " s";

    // The movie is the recorded time and the closing words after it: the
    // words end where they end when spoken alone, the movie just after them.
    const double wordsEnd = spokenEnd("Saved. " + Speaker::spokenDuration(recorded) + ".");
    ASSERT_GT(wordsEnd, 0);
    const double length = movieprobe::durationSeconds(movie);
    const std::vector<float> sound = movieprobe::audio(movie, 0, 1);
    EXPECT_NEAR(movieprobe::lastLoudTime(sound, 1, kSpeechThreshold), recorded + wordsEnd, 2 * kFrameSeconds);
    EXPECT_GE(length, recorded + wordsEnd - kFrameSeconds);
    EXPECT_LE(length, recorded + wordsEnd + kAfterWordsSeconds);

    // The desktop was told, with the buttons that play and show the movie.
    const QStringList fields = notifications.next(kNotifyTimeout);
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
