#include "platform/audio/PulseAudioCapture.h"
#include "integration/SoundTestSupport.h"
#include "platform/core/Clock.h"
#include "platform/core/Log.h"
#include "platform/core/PlatformError.h"
#include "platform/desktop/Paths.h"
#include "support/MovieProbe.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QProcess>

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <mutex>
#include <numbers>
#include <thread>

using namespace std::chrono_literals;
using platform::AudioBuffer;
using namespace soundtest;

namespace {

constexpr int64_t kSecond = 1'000'000'000;
// The first sound is stamped on the monotonic clock close to the start. A
// stamp on another clock, or counted from zero, is off by far more; a busy
// machine may start the stream a little late.
constexpr double kStampNearStartSeconds = 0.5;

// Collects what a stream hands on, as the first channel on one time line.
class Recording {
public:
    platform::AudioCaptureService::SoundHandler handler()
    {
        return [this](AudioBuffer b) {
            std::lock_guard lock(mutex_);
            if (buffers_ == 0)
                firstPtsNs_ = b.ptsNs;
            else
                gapsNs_ = std::max(gapsNs_, std::abs(b.ptsNs - nextPtsNs_));
            nextPtsNs_ = b.ptsNs + b.frameCount() * kSecond / b.sampleRate;
            channels_ = b.channelCount;
            for (int64_t i = 0; i < b.frameCount(); ++i)
                samples_.push_back(b.samples[size_t(i * b.channelCount)]);
            ++buffers_;
        };
    }
    std::vector<float> samples() const
    {
        std::lock_guard lock(mutex_);
        return samples_;
    }
    int64_t firstPtsNs() const
    {
        std::lock_guard lock(mutex_);
        return firstPtsNs_;
    }
    // Largest distance between where a run began and where the one before ended.
    int64_t gapsNs() const
    {
        std::lock_guard lock(mutex_);
        return gapsNs_;
    }
    int channels() const
    {
        std::lock_guard lock(mutex_);
        return channels_;
    }
    int64_t buffers() const
    {
        std::lock_guard lock(mutex_);
        return buffers_;
    }

private:
    mutable std::mutex mutex_;
    std::vector<float> samples_;
    int64_t firstPtsNs_ = 0, nextPtsNs_ = 0, gapsNs_ = 0, buffers_ = 0;
    int channels_ = 0;
};

platform::StreamConfiguration configuration(qint64 processID)
{
    platform::StreamConfiguration c;
    c.audioProcessID = processID;
    c.microphoneCaptureDeviceID = "test-mic";
    return c;
}

class PulseAudioCaptureTest : public testing::Test {
protected:
    // Captures the sound of `processID` (0: of everything but this program)
    // into `got` for `length`.
    void captureApplication(qint64 processID, std::chrono::milliseconds length)
    {
        auto stream = service.makeApplicationAudioStream(configuration(processID), got.handler());
        startedNs = platform::monotonicNs();
        stream->start();
        std::this_thread::sleep_for(length);
        stream->stop();
    }

    platform::PulseAudioCapture service;
    Recording got;
    int64_t startedNs = 0; // platform::monotonicNs just before the stream started
};

TEST_F(PulseAudioCaptureTest, AWindowsSoundIsItsProcessPlaybackAndNotAnotherProgramsAndItIsGapless)
{
    Player target({"440", "8"});
    Player other({"880", "8"});
    ASSERT_TRUE(target.waitUntilPlaying());
    ASSERT_TRUE(other.waitUntilPlaying());
    std::this_thread::sleep_for(kSinkSettle);
    captureApplication(target.pid(), 3s);

    const auto samples = got.samples();
    EXPECT_EQ(got.channels(), 2);
    EXPECT_NEAR(movieprobe::seconds(samples), 3.0, 0.3);
    EXPECT_LT(got.gapsNs(), 1'000'000); // one run right after the other
    EXPECT_NEAR(double(got.firstPtsNs() - startedNs) / kSecond, 0.0, kStampNearStartSeconds);
    EXPECT_GT(movieprobe::toneLevelInBlocks(samples, 440, 0.5, 2.5), 0.4);
    EXPECT_LT(movieprobe::toneLevel(samples, 880, 0.5, 2.5), 0.01);
}

TEST_F(PulseAudioCaptureTest, PlaybackOfAChildProcessAndPlaybackThatStartsLaterArePickedUp)
{
    // `timeout` stands for the window's owner; the tone comes from its child,
    // which begins to play 1.5 s into the take.
    Player owner({"20", Player::toneProgram(), "520", "6", "1.5"}, "timeout");
    // The session's null sink may take up to 2 s to mix a new stream, so the
    // tone is looked for well after that.
    captureApplication(owner.pid(), 5500ms);

    const auto samples = got.samples();
    EXPECT_LT(movieprobe::rms(samples, 0.1, 1.2), 0.001); // silence until it plays
    EXPECT_GT(movieprobe::toneLevelInBlocks(samples, 520, 4.0, 5.0), 0.4);
}

TEST_F(PulseAudioCaptureTest, TheEntireScreensSoundLeavesOutOurOwnPlayback)
{
    Player other({"620", "8"});
    ASSERT_TRUE(other.waitUntilPlaying());
    OwnTone own(1000);
    std::this_thread::sleep_for(kSinkSettle);
    captureApplication(0, 2s);

    const auto samples = got.samples();
    EXPECT_GT(movieprobe::toneLevelInBlocks(samples, 620, 0.3, 1.7), 0.4);
    EXPECT_LT(movieprobe::toneLevel(samples, 1000, 0.3, 1.7), 0.01);
}

TEST_F(PulseAudioCaptureTest, TheMicrophoneIsMonoStampedNowAndGoesOnAsSilenceWhenUnplugged)
{
    const QString module =
        pactl({"load-module", "module-sine-source", "source_name=unpluggable-mic", "rate=48000", "frequency=550"});
    ASSERT_FALSE(module.isEmpty());
    QDir().mkpath(platform::Paths::logsFolder());
    auto config = configuration(0);
    config.microphoneCaptureDeviceID = "unpluggable-mic";
    auto stream = service.makeMicrophoneStream(config, got.handler());
    startedNs = platform::monotonicNs();
    stream->start();
    std::this_thread::sleep_for(1500ms);
    pactl({"unload-module", module});
    std::this_thread::sleep_for(3s);
    stream->stop();
    Log::flush();

    const auto samples = got.samples();
    EXPECT_EQ(got.channels(), 1);
    EXPECT_NEAR(double(got.firstPtsNs() - startedNs) / kSecond, 0.0, kStampNearStartSeconds);
    EXPECT_NEAR(movieprobe::seconds(samples), 4.5, 0.3);
    EXPECT_GT(movieprobe::toneLevelInBlocks(samples, 550, 0.3, 1.2), 0.1);
    // A sine source makes its sound up to 2 s ahead; after that, silence.
    EXPECT_LT(movieprobe::rms(samples, 3.6, 4.3), 0.001);
    EXPECT_TRUE(testenv::readFile(Log::url()).contains("microphone: \"unpluggable-mic\" stopped during the take"));
}

std::string serverName(PrivateServer::Kind kind)
{
    return kind == PrivateServer::Kind::pipewire ? "pipeWire" : "pulseAudio";
}

// On either server, and not only on PulseAudio: PipeWire's session manager
// may link a stream whose source is missing to its default source instead.
class MissingMicrophoneTest : public testing::TestWithParam<PrivateServer::Kind> {};

TEST_P(MissingMicrophoneTest, AMicrophoneThatDoesNotExistFailsTheStart)
{
    OwnServer own(GetParam()); // it has a "test-mic", which must not stand in
    ASSERT_TRUE(own.server.start()) << own.server.logText().toStdString();
    platform::PulseAudioCapture service;
    Recording got;
    auto config = configuration(0);
    config.microphoneCaptureDeviceID = "no-such-mic";
    auto stream = service.makeMicrophoneStream(config, got.handler());
    EXPECT_THROW(stream->start(), platform::PlatformError);
}

INSTANTIATE_TEST_SUITE_P(Servers, MissingMicrophoneTest,
                         testing::Values(PrivateServer::Kind::pulseaudio, PrivateServer::Kind::pipewire),
                         [](const auto& info) { return serverName(info.param); });

} // namespace
