// The real program recording a window while its sound server hangs (SIGSTOP,
// as a debugger or a stuck server does: the socket stays open and nothing
// answers). Each case has a server of its own (PulseAudio, or PipeWire's
// PulseAudio service), so stopping it touches no other test's sound.

#include "integration/FixtureProcess.h"
#include "integration/MervaneProcess.h"
#include "integration/SoundTestSupport.h"

#include "platform/desktop/Paths.h"
#include "recorder/ClosingWords.h"
#include "support/MovieProbe.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QElapsedTimer>
#include <QRegularExpression>

#include <gtest/gtest.h>

using namespace std::chrono_literals;
using soundtest::OwnServer;
using soundtest::PrivateServer;

namespace {

constexpr auto kLaunchTimeout = 20s;
constexpr auto kAnswerTimeout = 10s;
constexpr auto kSaveTimeout = 30s;
constexpr auto kRecorded = 3s;
// A command is answered within this while the server hangs.
constexpr qint64 kAnswerMs = 1000;
// The closing words' rendering, a tenth of a second here, and the start of a
// process of ours after the stop was sent, counted in the stop's bound.
constexpr double kSlackSeconds = 0.5;
// The longest the playback waits for a server to begin the words, in seconds.
constexpr double kStartLimitSeconds = 1.0;
// "Saved. N seconds." lasts about 1.6 s in espeak-ng's voice.
constexpr double kClosingWordsSeconds = 2.0;

enum class When { beforeTheStart, duringTheTake, duringTheStop };

struct HangCase {
    const char* name;
    When when;
    PrivateServer::Kind server = PrivateServer::Kind::pulseaudio;
};

void PrintTo(const HangCase& c, std::ostream* os) { *os << c.name; }

class SoundServerHangTest : public testing::TestWithParam<HangCase> {
protected:
    void SetUp() override
    {
        testenv::clearLog();
        testenv::clearTakes();
        testenv::clearSettings();
    }

    // A command and how long its answer took.
    struct Answer {
        MervaneProcess::Launch launch;
        qint64 ms = 0;
    };
    Answer run(const MervaneProcess& app, const QString& argument)
    {
        QElapsedTimer clock;
        clock.start();
        const std::optional<MervaneProcess::Launch> launch = app.launchWith({argument}, kAnswerTimeout);
        EXPECT_TRUE(launch.has_value()) << argument.toStdString();
        return {launch.value_or(MervaneProcess::Launch{}), clock.elapsed()};
    }
};

TEST_P(SoundServerHangTest, CommandsAreAnsweredAndTheStopIsOnTime)
{
    const HangCase& c = GetParam();
    OwnServer own(c.server);
    ASSERT_TRUE(own.server.start()) << own.server.logText().toStdString();
    FixtureProcess chatgpt({"--class", "ChatGPT", "--window", "640x400+60+120", "--animate"});
    ASSERT_TRUE(chatgpt.ready());
    MervaneProcess app;
    ASSERT_TRUE(app.mainWindow(kLaunchTimeout).has_value());

    if (c.when == When::beforeTheStart) {
        ASSERT_TRUE(own.server.hang());
    }
    // Begun, with silent sound tracks while the server says nothing. The
    // movie's pictures begin between the command and its answer.
    QElapsedTimer asked;
    asked.start();
    const Answer start = run(app, "--start");
    ASSERT_EQ(start.launch.exitCode, 0) << start.launch.err.toStdString() << " after " << start.ms << " ms\n"
                                        << MervaneProcess::log().join('\n').toStdString();
    QElapsedTimer take; // from the moment the take records
    take.start();
    testenv::spin(kRecorded);

    double stoppedAt = 0;      // in the take, when --stop was sent
    double askedStopAt = 0;    // the same, counted from the --start command
    if (c.when != When::duringTheStop) {
        if (c.when == When::duringTheTake) {
            ASSERT_TRUE(own.server.hang());
        }
        testenv::spin(1s);
        for (int poll = 0; poll < 3; ++poll) {
            const Answer status = run(app, "--status");
            EXPECT_EQ(status.launch.exitCode, 0);
            EXPECT_TRUE(status.launch.out.startsWith("recording 0:0")) << status.launch.out.toStdString();
            EXPECT_LT(status.ms, kAnswerMs) << "poll " << poll;
        }
        stoppedAt = double(take.elapsed()) / 1000;
        askedStopAt = double(asked.elapsed()) / 1000;
        const Answer stop = run(app, "--stop");
        EXPECT_EQ(stop.launch.exitCode, 0) << stop.launch.err.toStdString();
        EXPECT_LT(stop.ms, kAnswerMs);
    } else {
        stoppedAt = double(take.elapsed()) / 1000;
        askedStopAt = double(asked.elapsed()) / 1000;
        ASSERT_EQ(run(app, "--stop").launch.exitCode, 0);
        // The closing words have begun to play.
        ASSERT_TRUE(MervaneProcess::waitForLog("  closing announcement at ", 5s));
        ASSERT_TRUE(own.server.hang());
        const Answer status = run(app, "--status");
        EXPECT_EQ(status.launch.exitCode, 0);
        EXPECT_LT(status.ms, kAnswerMs);
    }

    // Saved while the server still hangs.
    ASSERT_TRUE(MervaneProcess::waitForLog("  message: Saved Mervane ", kSaveTimeout));
    const Answer idle = run(app, "--status");
    EXPECT_EQ(idle.launch.out, "idle\n");
    EXPECT_LT(idle.ms, kAnswerMs);
    ASSERT_TRUE(own.server.wakeUp());

    const QStringList movies = savedMovies();
    ASSERT_EQ(movies.size(), 1);
    const QString movie = platform::Paths::recordingsFolder() + "/" + movies.first();
    const double seconds = movieprobe::readableVideoSeconds(movie);
    // Nothing recorded before the stop is lost...
    EXPECT_GT(seconds, stoppedAt - kSlackSeconds);
    const QStringList saved = MervaneProcess::log().filter("  message: Saved Mervane ");
    ASSERT_EQ(saved.size(), 1);
    if (c.when != When::duringTheStop) {
        // ...and words the server never began are left out, and said so,
        // the take ending a second after the stop.
        EXPECT_LT(seconds, askedStopAt + kStartLimitSeconds + kSlackSeconds);
        EXPECT_TRUE(saved.first().endsWith(
            "| The closing words are not in the movie: the sound server did not play them."))
            << saved.first().toStdString();
        EXPECT_EQ(MervaneProcess::logCount("closing announcement at"), 0);
    } else {
        // ...and words that began are in the movie, which ends no later than
        // their length and a second after the stop.
        const double margin = double(ClosingWords::kHearingMargin.count()) / 1000;
        EXPECT_LT(seconds, askedStopAt + kClosingWordsSeconds + margin + kSlackSeconds);
        EXPECT_FALSE(saved.first().contains("closing words")) << saved.first().toStdString();
    }
    std::printf("%s: stop sent %.2f s after the take began recording (%.2f s after it was asked for), movie %.2f s "
                "long\n",
                c.name, stoppedAt, askedStopAt, seconds);
    if (HasFailure())
        std::printf("%s\n", qPrintable(MervaneProcess::log().join('\n')));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SoundServerHangTest,
    testing::Values(HangCase{"beforeTheStart", When::beforeTheStart},
                    HangCase{"duringTheTake", When::duringTheTake},
                    HangCase{"duringTheStop", When::duringTheStop},
                    HangCase{"duringTheTakePipeWire", When::duringTheTake, PrivateServer::Kind::pipewire},
                    HangCase{"duringTheStopPipeWire", When::duringTheStop, PrivateServer::Kind::pipewire}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
