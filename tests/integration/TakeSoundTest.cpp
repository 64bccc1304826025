// The sound of a take when the sound server goes away, comes back, is held
// still for a moment or is not there at the start, when the microphone or the
// application's playback goes and comes back, and when a window does not say
// its process. Each test runs a sound server of its own, so killing it leaves
// the session's server to the tests running beside it, and no other test's
// playback is heard.

#include "capture/CaptureSession.h"
#include "capture/MakeFilter.h"
#include "integration/FixtureProcess.h"
#include "integration/ScreenTestSupport.h"
#include "integration/SoundTestSupport.h"
#include "platform/audio/PulseAudioCapture.h"
#include "platform/core/Log.h"
#include "platform/desktop/Paths.h"
#include "platform/screen/x11/X11ScreenService.h"
#include "recorder/Recorder.h"
#include "support/MovieProbe.h"
#include "support/Pactl.h"
#include "support/TaskRunner.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <cstdio>
#include <thread>

using namespace std::chrono_literals;
using namespace soundtest;

namespace {

// The takes' picture rate.
constexpr int kFramesPerSecond = 30;

// Quieter than this is silence (the tones play at 0.5, the microphone's sine at 0.1).
constexpr double kSilentRms = 0.001;

QStringList logLines(const QString& containing)
{
    return testenv::logLines().filter(containing);
}

// A take of one fixture window driven through a CaptureSession, as the start
// sequence would, with a fresh log.
class WindowTake {
public:
    WindowTake(const FixtureProcess& app, const QString& className, const QString& name)
        : url_(testenv::home() + "/Mervane-" + name + "-raw.mp4")
    {
        QDir().mkpath(platform::Paths::logsFolder());
        QFile::remove(Log::url());
        services_.screen = std::make_shared<platform::X11ScreenService>();
        services_.audioCapture = std::make_shared<platform::PulseAudioCapture>();
        window_ = screentest::waitForWindow(*services_.screen, app.window(), true);
        filter_ =
            makeWindowFilter(className, std::nullopt, services_.screen->shareableContent(false, true), *services_.screen);
    }

    const std::optional<platform::WindowInfo>& window() const { return window_; }
    const QString& url() const { return url_; }

    // Starts the take with `config`; `during` runs while it records; stops it
    // at `seconds` of video.
    void record(double seconds, const std::function<void(CaptureSession&)>& during = {})
    {
        session_ = std::make_unique<CaptureSession>(services_, url_, platform::media::PictureFormat{filter_.width, filter_.height, kFramesPerSecond});
        testenv::run(session_->start(filter_.filter, config, config.captureMicrophone));
        if (during)
            during(*session_);
        waitForVideo(*session_, seconds);
        testenv::run(session_->stop());
    }

    static void waitForVideo(CaptureSession& session, double seconds)
    {
        ASSERT_TRUE(testenv::waitUntil([&] { return session.videoTimeNow().value_or(0) >= seconds; }, 30s));
    }

    platform::StreamConfiguration config;

private:
    QString url_;
    platform::Services services_;
    std::optional<platform::WindowInfo> window_;
    FilterResult filter_;
    std::unique_ptr<CaptureSession> session_;
};

// A sound server of the test's own, a "Toner" window playing 440 Hz on it,
// and a take of that window with its sound and the server's "test-mic".
struct TonerTake {
    explicit TonerTake(PrivateServer::Kind kind) : own(kind) {}

    // Starts the server and the window, lets the sink settle and sets the take up.
    testing::AssertionResult start(const QString& name)
    {
        if (!own.server.start())
            return testing::AssertionFailure() << own.server.logText().toStdString();
        app.emplace(QStringList{"--class", "Toner", "--tone", "440", "--animate", "--window", "320x240+300+200"});
        if (!app->ready())
            return testing::AssertionFailure() << "the window did not come up";
        std::this_thread::sleep_for(kSinkSettle);
        take.emplace(*app, "Toner", name);
        take->config.audioProcessID = app->pid();
        take->config.captureMicrophone = true;
        take->config.microphoneCaptureDeviceID = "test-mic";
        return testing::AssertionSuccess();
    }

    OwnServer own;
    std::optional<FixtureProcess> app;
    std::optional<WindowTake> take;
};

struct LossCase {
    const char* name;
    bool restarted; // the server is started again 3 s after it was killed
    PrivateServer::Kind server = PrivateServer::Kind::pulseaudio;
    // The server comes back without the microphone, which appears once the
    // take has found the server again (as devices a session manager adds a
    // moment after the server answers).
    bool microphoneLate = false;
};

void PrintTo(const LossCase& c, std::ostream* os)
{
    *os << c.name;
}

class SoundServerLossTest : public testing::TestWithParam<LossCase> {};

TEST_P(SoundServerLossTest, TheTakeGoesOnWithSilenceAndPicksTheSoundUpAgain)
{
    const LossCase c = GetParam();
    TonerTake toner(c.server);
    ASSERT_TRUE(toner.start(QString("loss-") + c.name));
    OwnServer& own = toner.own;
    FixtureProcess& app = *toner.app;
    WindowTake& take = *toner.take;

    take.record(15.0, [&](CaptureSession& session) {
        WindowTake::waitForVideo(session, 5.0);
        own.server.kill();
        WindowTake::waitForVideo(session, 8.0);
        if (c.restarted) {
            if (c.microphoneLate)
                own.server.setModules(PrivateServer::speakers());
            ASSERT_TRUE(own.server.start()) << own.server.logText().toStdString();
            ASSERT_TRUE(app.command("tone restart")); // as a program does when its server is back
        }
        if (c.microphoneLate) {
            ASSERT_TRUE(testenv::waitUntil([] { return !logLines("the sound server is back").isEmpty(); }, 3s));
            ASSERT_TRUE(own.server.plugMicrophone());
        }
    });

    const double video = movieprobe::readableVideoSeconds(take.url());
    EXPECT_GE(video, 14.0);
    const auto system = movieprobe::audio(take.url(), 0);
    const auto mic = movieprobe::audio(take.url(), 1);
    // The sound tracks go on without a gap, as long as the picture.
    EXPECT_NEAR(movieprobe::seconds(system), video, 0.5);
    EXPECT_NEAR(movieprobe::seconds(mic), video, 0.5);
    EXPECT_GT(movieprobe::toneLevelInBlocks(system, 440, 1.0, 4.5), 0.2) << "the tone before the kill";
    const double micHz = own.server.microphoneHz();
    EXPECT_GT(movieprobe::toneLevelInBlocks(mic, micHz, 1.0, 4.5), 0.05) << "the microphone before the kill";
    const double silentUntil = c.restarted ? 7.8 : 14.5;
    EXPECT_LT(movieprobe::rms(system, 5.6, silentUntil), kSilentRms) << "silence while the server is away";
    // (PulseAudio's sine source runs ahead of the clock: its last sound lands
    // up to two seconds after the kill, so the microphone is checked later.)
    if (!c.restarted) {
        EXPECT_LT(movieprobe::rms(mic, 9.0, silentUntil), kSilentRms);
    }
    if (c.restarted) {
        EXPECT_GT(movieprobe::toneLevelInBlocks(system, 440, 12.0, 14.5), 0.2) << "the tone again";
        EXPECT_GT(movieprobe::toneLevelInBlocks(mic, micHz, 12.0, 14.5), 0.05) << "the same microphone again";
    }
    EXPECT_EQ(logLines("the sound server went away during the take").size(), 1);
    EXPECT_EQ(logLines("the sound server is back").size(), c.restarted ? 1 : 0);
    EXPECT_EQ(logLines("goes on as silence until it is there").size(), c.microphoneLate ? 1 : 0);
    EXPECT_EQ(logLines("the missing source is there again").size(), c.microphoneLate ? 1 : 0);
    std::printf("%s: %.2f s of video; 440 Hz %.3f before, rms %.5f while away, 440 Hz %.3f after; "
                "microphone %.0f Hz %.3f before, %.3f after\n",
                c.name, video, movieprobe::toneLevel(system, 440, 1.0, 4.5), movieprobe::rms(system, 5.6, silentUntil),
                movieprobe::toneLevel(system, 440, 12.0, 14.5), micHz, movieprobe::toneLevel(mic, micHz, 1.0, 4.5),
                movieprobe::toneLevel(mic, micHz, 12.0, 14.5));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SoundServerLossTest,
    testing::Values(LossCase{"killed", false}, LossCase{"restarted", true},
                    LossCase{"killedPipeWire", false, PrivateServer::Kind::pipewire},
                    LossCase{"restartedPipeWire", true, PrivateServer::Kind::pipewire},
                    LossCase{"restartedMicrophoneLate", true, PrivateServer::Kind::pulseaudio, true},
                    LossCase{"restartedMicrophoneLatePipeWire", true, PrivateServer::Kind::pipewire, true}),
    [](const auto& info) { return std::string(info.param.name); });

// Where sound begins after `fromSeconds`; -1 when it never does.
double firstSoundAfter(const std::vector<float>& samples, double fromSeconds)
{
    constexpr float kAudible = 0.01f;
    const auto from =
        samples.begin() + std::min(ptrdiff_t(fromSeconds * movieprobe::kSampleRate), ptrdiff_t(samples.size()));
    const double at = movieprobe::firstLoudTime(std::vector<float>(from, samples.end()), 1, kAudible);
    return at < 0 ? -1 : fromSeconds + at;
}

// What goes away during the take while the sound server stays, and comes back.
enum class Gone {
    microphone,        // the microphone is unplugged and plugged back: the same source name
    applicationStream, // the application ends its playback stream and later plays on a new one
};

struct ComebackCase {
    const char* name;
    Gone gone;
    PrivateServer::Kind server = PrivateServer::Kind::pulseaudio;
};

void PrintTo(const ComebackCase& c, std::ostream* os)
{
    *os << c.name;
}

class SoundComebackTest : public testing::TestWithParam<ComebackCase> {};

TEST_P(SoundComebackTest, WhatComesBackIsHeardAgainAtItsTime)
{
    const ComebackCase c = GetParam();
    TonerTake toner(c.server);
    ASSERT_TRUE(toner.start(QString("comeback-") + c.name));
    OwnServer& own = toner.own;
    FixtureProcess& app = *toner.app;
    WindowTake& take = *toner.take;

    const bool microphone = c.gone == Gone::microphone;
    double goneAt = 0;
    double backAt = 0;
    take.record(15.0, [&](CaptureSession& session) {
        WindowTake::waitForVideo(session, 4.0);
        goneAt = session.videoTimeNow().value_or(0);
        ASSERT_TRUE(microphone ? own.server.unplugMicrophone() : app.command("tone stop"));
        WindowTake::waitForVideo(session, 8.0);
        backAt = session.videoTimeNow().value_or(0);
        ASSERT_TRUE(microphone ? own.server.plugMicrophone() : app.command("tone restart"));
    });

    const double video = movieprobe::readableVideoSeconds(take.url());
    EXPECT_GE(video, 14.0);
    const auto system = movieprobe::audio(take.url(), 0);
    const auto mic = movieprobe::audio(take.url(), 1);
    EXPECT_NEAR(movieprobe::seconds(system), video, 0.5);
    EXPECT_NEAR(movieprobe::seconds(mic), video, 0.5);
    const double micHz = own.server.microphoneHz();
    const auto& track = microphone ? mic : system;
    const double hz = microphone ? micHz : 440;
    const double level = microphone ? 0.05 : 0.2; // the microphone's sine is quieter
    // (PulseAudio's sine source runs up to two seconds ahead of the clock, so
    // its silence is looked for that much after it went.)
    const double silentFrom = goneAt + 2.2;
    const double silentUntil = backAt - 0.2;
    // A PulseAudio sink that nothing reads at a small latency mixes a new
    // stream's first block (up to 2 s) at once, often before the stream's
    // monitor is open: the new stream may then be heard only that much later.
    const double heardFrom = backAt + 1.5 + (microphone ? 0.0 : std::chrono::duration<double>(kSinkSettle).count());
    EXPECT_GT(movieprobe::toneLevelInBlocks(track, hz, 1.0, goneAt - 0.5), level) << "before it went";
    EXPECT_LT(movieprobe::rms(track, silentFrom, silentUntil), kSilentRms)
        << "silence while it is gone, and nothing of it placed early";
    EXPECT_GT(movieprobe::toneLevelInBlocks(track, hz, heardFrom, video - 0.5), level) << "heard again once it is back";
    // The other track goes on all through.
    const auto& other = microphone ? system : mic;
    const double otherHz = microphone ? 440 : micHz;
    EXPECT_GT(movieprobe::toneLevelInBlocks(other, otherHz, heardFrom, video - 0.5), microphone ? 0.2 : 0.05);
    EXPECT_EQ(logLines("\"test-mic\" stopped during the take; its track goes on as silence until it is back").size(),
              microphone ? 1 : 0);
    EXPECT_EQ(logLines("the missing source is there again").size(), microphone ? 1 : 0);
    EXPECT_EQ(logLines("the sound server went away").size(), 0);
    std::printf("%s: %.2f s of video, gone at %.2f s, back at %.2f s; %.0f Hz %.3f before, rms %.5f while gone "
                "(%.1f to %.1f s), %.3f after, first heard again at %.2f s\n",
                c.name, video, goneAt, backAt, hz, movieprobe::toneLevel(track, hz, 1.0, goneAt - 0.5),
                movieprobe::rms(track, silentFrom, silentUntil), silentFrom, silentUntil,
                movieprobe::toneLevel(track, hz, heardFrom, video - 0.5), firstSoundAfter(track, silentFrom));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SoundComebackTest,
    testing::Values(ComebackCase{"microphone", Gone::microphone},
                    ComebackCase{"applicationStream", Gone::applicationStream},
                    ComebackCase{"microphonePipeWire", Gone::microphone, PrivateServer::Kind::pipewire},
                    ComebackCase{"applicationStreamPipeWire", Gone::applicationStream, PrivateServer::Kind::pipewire}),
    [](const auto& info) { return std::string(info.param.name); });

// The sound server held still for a moment, as a loaded machine holds it: the
// take loses that moment at most; both tracks go on as long as the picture,
// with the application and the microphone heard again afterwards.
class SoundServerHeldTest : public testing::TestWithParam<PrivateServer::Kind> {};

TEST_P(SoundServerHeldTest, BothTracksGoOnAndAreHeardAgainOnceTheServerRunsAgain)
{
    TonerTake toner(GetParam());
    ASSERT_TRUE(toner.start(QString("held-") + (GetParam() == PrivateServer::Kind::pipewire ? "pipewire" : "pulse")));
    OwnServer& own = toner.own;
    WindowTake& take = *toner.take;

    take.record(10.0, [&](CaptureSession& session) {
        WindowTake::waitForVideo(session, 3.0);
        ASSERT_TRUE(own.server.hang());
        WindowTake::waitForVideo(session, 4.0);
        ASSERT_TRUE(own.server.wakeUp());
    });

    const double video = movieprobe::readableVideoSeconds(take.url());
    EXPECT_GE(video, 9.0);
    const auto system = movieprobe::audio(take.url(), 0);
    const auto mic = movieprobe::audio(take.url(), 1);
    EXPECT_NEAR(movieprobe::seconds(system), video, 0.5);
    EXPECT_NEAR(movieprobe::seconds(mic), video, 0.5);
    const double micHz = own.server.microphoneHz();
    EXPECT_GT(movieprobe::toneLevelInBlocks(system, 440, 1.0, 2.5), 0.2) << "the application before";
    EXPECT_GT(movieprobe::toneLevelInBlocks(mic, micHz, 1.0, 2.5), 0.05) << "the microphone before";
    EXPECT_GT(movieprobe::toneLevelInBlocks(system, 440, 6.5, video - 0.5), 0.2) << "the application again";
    EXPECT_GT(movieprobe::toneLevelInBlocks(mic, micHz, 6.5, video - 0.5), 0.05) << "the microphone again";
    EXPECT_EQ(logLines("the sound server went away").size(), 0);
    std::printf("%.2f s of video; 440 Hz %.3f before, %.3f after; microphone %.0f Hz %.3f before, %.3f after\n", video,
                movieprobe::toneLevel(system, 440, 1.0, 2.5), movieprobe::toneLevel(system, 440, 6.5, video - 0.5),
                micHz, movieprobe::toneLevel(mic, micHz, 1.0, 2.5),
                movieprobe::toneLevel(mic, micHz, 6.5, video - 0.5));
}

INSTANTIATE_TEST_SUITE_P(Servers, SoundServerHeldTest,
                         testing::Values(PrivateServer::Kind::pulseaudio, PrivateServer::Kind::pipewire),
                         [](const auto& info) {
                             return std::string(info.param == PrivateServer::Kind::pipewire ? "pipeWire"
                                                                                            : "pulseAudio");
                         });

// With no server when the take begins, the take starts with silent tracks,
// says so, and records the sound once a server appears.
TEST(SoundServerAbsentTest, ATakeStartsWithoutAServerAndPicksTheSoundUpWhenOneAppears)
{
    platform::Paths::createApplicationFolders();
    QFile::remove(Log::url());
    QDir(platform::Paths::recordingsFolder()).removeRecursively();
    testenv::clearSettings();
    OwnServer own; // not started yet
    Recorder rec(platform::linuxServices());
    rec.setSourceID("screen");

    rec.toggle();
    ASSERT_TRUE(testenv::waitUntil([&] { return rec.state() == Recorder::State::recording; }, 30s))
        << rec.message().value_or("").toStdString();
    EXPECT_TRUE(rec.message().value_or("").endsWith(" · no mic")) << rec.message().value_or("").toStdString();
    ASSERT_TRUE(testenv::waitUntil([&] { return rec.elapsed() >= 3; }, 30s));
    ASSERT_TRUE(own.server.start()) << own.server.logText().toStdString();
    Player tone({"440", "30"});
    ASSERT_TRUE(tone.waitUntilPlaying());
    ASSERT_TRUE(testenv::waitUntil([&] { return rec.elapsed() >= 10; }, 30s));
    rec.toggle();
    ASSERT_TRUE(testenv::waitUntil([&] { return rec.state() == Recorder::State::idle; }, 120s));

    ASSERT_TRUE(rec.lastFile()) << rec.message().value_or("").toStdString();
    const QString movie = *rec.lastFile();
    const auto streams = movieprobe::streams(movie);
    ASSERT_EQ(streams.size(), 2); // the picture and the mixed sound
    EXPECT_EQ(streams[0].codecType, "video");
    EXPECT_GE(movieprobe::durationSeconds(movie), 9.5);
    const auto sound = movieprobe::audio(movie, 0);
    EXPECT_LT(movieprobe::toneLevel(sound, 440, 0.5, 2.5), 0.01) << "silent before the server";
    EXPECT_GT(movieprobe::toneLevelInBlocks(sound, 440, 7.0, 9.0), 0.05) << "the tone once it is there";
    EXPECT_EQ(logLines("no sound server when the take began").size(), 1);
    EXPECT_EQ(logLines("the sound server is back").size(), 1);
    const QDir temporary(platform::Paths::temporaryFolder());
    EXPECT_EQ(temporary.entryList({"*-raw.mp4"}), QStringList());
    EXPECT_EQ(temporary.entryList({"Mervane-say-*"}), QStringList());
}

struct NameCase {
    const char* name;
    QStringList window;  // fixture_window arguments
    QString className;   // its WM_CLASS class
    bool windowTone;     // the window's own 440 Hz is expected in the movie
    const char* logLine; // what the log says about the application sound
};

void PrintTo(const NameCase& c, std::ostream* os)
{
    *os << c.name;
}

class WindowSoundByNameTest : public testing::TestWithParam<NameCase> {};

// A window whose client does not say its process (no _NET_WM_PID): its sound
// is found by the application's name, and never is every program's sound.
TEST_P(WindowSoundByNameTest, OnlyTheWindowsOwnApplicationIsHeard)
{
    const NameCase c = GetParam();
    OwnServer own;
    ASSERT_TRUE(own.server.start()) << own.server.logText().toStdString();
    FixtureProcess app(c.window);
    ASSERT_TRUE(app.ready());
    Player other({"880", "30"});
    ASSERT_TRUE(other.waitUntilPlaying());
    std::this_thread::sleep_for(kSinkSettle);
    WindowTake take(app, c.className, QString("by-name-") + c.name);
    ASSERT_TRUE(take.window() && take.window()->owningApplication);
    EXPECT_EQ(take.window()->owningApplication->processID, 0) << "the window does not say its process";
    // What the start sequence asks for a window.
    take.config.audioOfOneApplication = true;
    take.config.audioApplicationName = take.window()->owningApplication->applicationName;

    take.record(4.0);

    EXPECT_GE(movieprobe::readableVideoSeconds(take.url()), 3.5);
    const auto system = movieprobe::audio(take.url(), 0);
    const double own440 = movieprobe::toneLevel(system, 440, 1.0, 3.5);
    const double other880 = movieprobe::toneLevel(system, 880, 1.0, 3.5);
    if (c.windowTone)
        EXPECT_GT(own440, 0.2);
    else
        EXPECT_LT(own440, 0.01);
    EXPECT_LT(other880, 0.01) << "another program's sound";
    EXPECT_EQ(logLines(c.logLine).size(), 1) << c.logLine;
    std::printf("%s: 440 Hz (the window's) %.3f, 880 Hz (another program's) %.4f\n", c.name, own440, other880);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WindowSoundByNameTest,
    testing::Values(
        // The fixture names its playback after its class.
        NameCase{"playsUnderItsName",
                 {"--class", "Toner", "--no-pid", "--tone", "440", "--animate", "--window", "320x240+300+200"},
                 "Toner", true, "following the playback named \"Toner\""},
        NameCase{"noStreamOfItsName",
                 {"--class", "Quiet", "--no-pid", "--animate", "--window", "320x240+300+200"}, "Quiet", false,
                 "following the playback named \"Quiet\""}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
