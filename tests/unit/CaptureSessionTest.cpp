/*
 * Plays the platform's part for a capture session and then reads the written movies back to check
 * their length, sound and pictures. The fake services keep the callbacks the session gives them in
 * a shared Feed, and the tests call these with pictures and tones stamped in nanoseconds. A
 * session has to be started before it is fed. Its queue handles the input later, so tests call
 * videoTimeNow to wait for it, and stop finishes the files. Each source has its own frequency,
 * which tells them apart after encoding.
 */
#include "capture/CaptureSession.h"
#include "capture/SoundLevels.h"
#include "platform/audio/AudioCaptureService.h"
#include "platform/core/Clock.h"
#include "platform/core/PlatformError.h"
#include "platform/core/RecError.h"
#include "platform/media/CafWriter.h"
#include "platform/media/FragmentedMp4.h"
#include "platform/screen/ScreenService.h"
#include "support/MovieProbe.h"
#include "support/TaskRunner.h"
#include "support/TestEnvironment.h"
#include "unit/FakeScreenService.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <qcoro/qcorotask.h>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <cmath>
#include <mutex>
#include <numbers>
#include <optional>
#include <set>
#include <thread>

using namespace std::chrono_literals;
using platform::AudioBuffer;
using platform::FrameStatus;
using platform::VideoFrame;

namespace {

// Nanoseconds in a second, the unit of the time stamps here.
constexpr int64_t kSecond = 1'000'000'000;
constexpr int kWidth = 320;
constexpr int kHeight = 240;
constexpr platform::media::PictureFormat kFormat{kWidth, kHeight, 30};

// What the fake platform hands the session: the callbacks of its streams, so a
// test can play the platform's part.
struct Feed {
    std::mutex mutex;
    platform::FrameStreamCallbacks frames;
    platform::AudioCaptureService::SoundHandler audio;
    platform::AudioCaptureService::SoundHandler microphone;
    bool failStart = false;
    int microphoneStreams = 0;
    platform::StreamConfiguration lastConfig;

    // Without a given shade the picture takes the low eight bits of its time in microseconds, so
    // pictures differ as time goes on. A shade fills all four bytes of each pixel alike, which
    // makes an even picture.
    void frame(int64_t ptsNs, FrameStatus status = FrameStatus::complete, std::optional<uint8_t> shade = std::nullopt)
    {
        VideoFrame f;
        f.ptsNs = ptsNs;
        f.status = status;
        f.width = kWidth;
        f.height = kHeight;
        f.bytesPerLine = kWidth * 4;
        // Only complete pictures carry pixels. Idle and blank ones keep their size and time but
        // leave the pointer empty.
        if (status == FrameStatus::complete)
            f.pixels = std::make_shared<std::vector<uint8_t>>(size_t(kWidth) * kHeight * 4,
                                                              shade.value_or(uint8_t(ptsNs / 1000)));
        frames.onFrame(std::move(f));
    }
};

// The phase follows the time stamp and not the start of the buffer, so buffers that follow each
// other join without a jump. The peak is 0.5, the value the level checks expect. Samples are
// interleaved: 0.02 s is 960 frames, or 1920 samples for two channels.
AudioBuffer tone(double hz, int channels, int64_t ptsNs, double seconds)
{
    AudioBuffer b;
    b.ptsNs = ptsNs;
    b.channelCount = channels;
    const int frames = int(std::lround(seconds * 48000));
    b.samples.resize(size_t(frames) * channels);
    for (int i = 0; i < frames; ++i)
        for (int c = 0; c < channels; ++c)
            b.samples[size_t(i) * channels + c] =
                0.5f * float(std::sin(2 * std::numbers::pi * hz * (double(ptsNs) / kSecond + double(i) / 48000)));
    return b;
}

// Delivers nothing by itself, since the pictures come from the test through the Feed. Its start
// can be made to throw, to stand for a platform that refuses.
class FakeFrameStream : public platform::FrameStream {
public:
    explicit FakeFrameStream(std::shared_ptr<Feed> feed) : feed_(std::move(feed)) {}
    void start() override
    {
        if (feed_->failStart)
            throw platform::PlatformError("The window went away");
    }
    void stop() override {}

private:
    std::shared_ptr<Feed> feed_;
};

class FakeAudioStream : public platform::AudioStream {
public:
    void start() override {}
    void stop() override {}
};

// Stores each sound handler in the Feed and returns a stream that does nothing. Microphone streams
// are counted so a test can show that none was asked for.
class FakeAudioCapture : public platform::AudioCaptureService {
public:
    explicit FakeAudioCapture(std::shared_ptr<Feed> feed) : feed_(std::move(feed)) {}
    std::unique_ptr<platform::AudioStream> makeApplicationAudioStream(const platform::StreamConfiguration&,
                                                                      SoundHandler onSound) override
    {
        feed_->audio = std::move(onSound);
        return std::make_unique<FakeAudioStream>();
    }
    std::unique_ptr<platform::AudioStream> makeMicrophoneStream(const platform::StreamConfiguration&,
                                                                SoundHandler onSound) override
    {
        feed_->microphone = std::move(onSound);
        ++feed_->microphoneStreams;
        return std::make_unique<FakeAudioStream>();
    }

private:
    std::shared_ptr<Feed> feed_;
};

class CaptureSessionTest : public testing::Test {
protected:
    CaptureSessionTest()
    {
        auto screen = std::make_shared<FakeScreenService>();
        // The lambda keeps its own shared pointer to the Feed, so the Feed lives as long as the
        // service does. The configuration is stored along with the callbacks.
        screen->makeStream = [feed = feed](const platform::StreamConfiguration& config,
                                           platform::FrameStreamCallbacks callbacks) {
            feed->frames = std::move(callbacks);
            feed->lastConfig = config;
            return std::unique_ptr<platform::FrameStream>(std::make_unique<FakeFrameStream>(feed));
        };
        services.screen = std::move(screen);
        services.audioCapture = std::make_shared<FakeAudioCapture>(feed);
    }

    static platform::StreamConfiguration configuration()
    {
        platform::StreamConfiguration c;
        c.width = kWidth;
        c.height = kHeight;
        return c;
    }
    void start(CaptureSession& session, bool withMic = true)
    {
        // Runs the start to its end on the test's thread. An error from it comes out of this call,
        // and the test of failing starts relies on that.
        testenv::run(session.start(platform::ContentFilter{}, configuration(), withMic));
    }
    // Complete pictures and both kinds of sound for [from, to) seconds after t0,
    // a little faster than real time; waits until the queue handled them.
    void play(CaptureSession& session, int64_t t0, double from, double to, double micHz = 660)
    {
        // Adding 0.02 again and again builds up rounding errors. The small slack keeps the loop
        // from taking one step too many: one second is 50 steps, which the count of microphone
        // buffers depends on.
        for (double t = from; t < to - 1e-9; t += 0.02) {
            const int64_t pts = t0 + int64_t(std::llround(t * kSecond));
            if (std::lround(t * 50) % 3 == 0) // a picture every 60 ms
                feed->frame(pts);
            feed->audio(tone(440, 2, pts, 0.02));
            // The handler is empty when the session never asked for a microphone stream.
            if (feed->microphone)
                feed->microphone(tone(micHz, 1, pts, 0.02));
            // Gives the session's queue and the encoder time to keep up with input that comes
            // faster than its stamps say.
            std::this_thread::sleep_for(4ms);
        }
        session.videoTimeNow(); // waits for the queue
    }
    // Three seconds, the microphone muted for the middle one.
    void playWithMutedMiddle(CaptureSession& session, int64_t t0)
    {
        // Each play returns only after the queue has handled its input, so the mute changes
        // exactly at 1 s and 2 s and not somewhere inside a waiting buffer.
        play(session, t0, 0, 1);
        session.setMicMuted(true);
        play(session, t0, 1, 2);
        session.setMicMuted(false);
        play(session, t0, 2, 3);
    }
    // Pictures of one shade and a tone of `hz` in both sounds for `seconds`,
    // stamped as they are handed over, as a live stream does. Each run of
    // sound reaches up to the moment it is handed over, so a test thread
    // that is held up leaves no hole in it.
    void playNow(double seconds, uint8_t shade, double hz)
    {
        // The time up to which sound has been handed over. Each buffer starts here and not at the
        // current moment.
        int64_t soundFrom = platform::monotonicNs();
        const int64_t end = soundFrom + int64_t(seconds * kSecond);
        for (int step = 0; platform::monotonicNs() < end; ++step) {
            std::this_thread::sleep_until(std::chrono::steady_clock::now() + 20ms);
            const int64_t now = platform::monotonicNs();
            if (step % 3 == 0)
                feed->frame(now, FrameStatus::complete, shade);
            // The time that really passed, not a fixed 20 ms, so a late wake-up gives a longer
            // buffer instead of a hole.
            const double length = double(now - soundFrom) / kSecond;
            feed->audio(tone(hz, 2, soundFrom, length));
            if (feed->microphone)
                feed->microphone(tone(hz, 1, soundFrom, length));
            // Moves on by whole samples and not to the current time. If 20.01 ms passed, that is
            // 960.48 frames, rounded to 960. The start then moves by 20 ms and the rest goes into
            // the next buffer, so rounding does not add up.
            soundFrom += int64_t(std::lround(length * 48000)) * kSecond / 48000;
        }
    }
    QString path(const char* name) const { return testenv::home() + "/" + name; }

    std::shared_ptr<Feed> feed = std::make_shared<Feed>();
    platform::Services services;
};

TEST(CaptureSessionRules, AudioBitRateIs128kForOneChannelAnd192kForTwo)
{
    EXPECT_EQ(CaptureSession::audioBitRate(1), 128'000);
    EXPECT_EQ(CaptureSession::audioBitRate(2), 192'000);
}

TEST_F(CaptureSessionTest, ConstructionRefusesAFileAlreadyThereAndKeepsIt)
{
    const QString url = path("new.mp4");
    const QString tracks = path("new-tracks.mp4");
    // A raw take writes one file, a live one writes the movie and the tracks beside it. Either
    // path being taken must stop the construction. In the last case the movie's own path is free,
    // and no file may be left there.
    const struct {
        const char* name;
        QString occupied;
        CaptureSession::Output output;
    } cases[] = {
        {"raw take", url, {}},
        {"live movie", url, {true, tracks}},
        {"live tracks", tracks, {true, tracks}},
    };
    for (const auto& c : cases) {
        QFile old(c.occupied);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly)) << c.name;
        old.write("an old take");
        old.close();
        EXPECT_THROW(CaptureSession(services, url, kFormat, c.output), platform::PlatformError) << c.name;
        EXPECT_EQ(testenv::readFile(c.occupied), "an old take") << c.name;
        // With the planted file gone, anything found by the next two checks could only have been
        // made by the refused construction.
        QFile::remove(c.occupied);
        EXPECT_FALSE(QFile::exists(url)) << c.name;
        EXPECT_FALSE(QFile::exists(tracks)) << c.name;
    }
}

TEST_F(CaptureSessionTest, ATakeWritesThreeTracksAnchoredAtTheFirstCompleteFrame)
{
    CaptureSession session(services, path("take.mp4"), kFormat);
    start(session);
    const int64_t t0 = platform::monotonicNs();
    // Before the first complete picture: idle pictures, and sound that belongs
    // to 0.5 s to 1 s of the take but arrives now (a slow source); all dropped.
    feed->frame(t0 - kSecond / 2, FrameStatus::idle);
    // The 1000 Hz tone marks sound that must not turn up in the movie. It is stamped inside the
    // take but handed over before the take has a beginning.
    for (double t = 0.5; t < 1.0; t += 0.02) {
        feed->audio(tone(1000, 2, t0 + int64_t(t * kSecond), 0.02));
        feed->microphone(tone(1000, 1, t0 + int64_t(t * kSecond), 0.02));
    }
    feed->frame(t0);
    feed->audio(tone(440, 2, t0, 0.5));
    // Nothing is sent for 0.5 s to 1 s after the first picture, just where the dropped tone would
    // have been. A late use of that tone would be heard there.
    play(session, t0, 1.0, 3.0);
    testenv::run(session.stop());

    const auto streams = movieprobe::streams(session.url());
    ASSERT_EQ(streams.size(), 3);
    EXPECT_EQ(streams[0].codecName, "h264");
    EXPECT_EQ(streams[0].width, kWidth);
    EXPECT_EQ(streams[1].channels, 2);
    EXPECT_EQ(streams[2].channels, 1);
    for (int track = 0; track < 2; ++track) {
        // The length stays 3 s although the application sent nothing from 0.5 s to 1 s and the
        // microphone nothing in the first second. The gaps are therefore filled with silence and
        // not closed up.
        const auto sound = movieprobe::audio(session.url(), track);
        EXPECT_NEAR(movieprobe::seconds(sound), 3.0, 0.1) << "track " << track;
        EXPECT_LT(movieprobe::toneLevel(sound, 1000, 0, 3), 0.005) << "track " << track;
        // The window stays 50 ms inside the gap, so sound smeared by the encoder at its edges does
        // not count.
        EXPECT_LT(movieprobe::rms(sound, 0.55, 0.95), 0.005) << "track " << track;
    }
    const auto system = movieprobe::audio(session.url(), 0);
    EXPECT_GT(movieprobe::toneLevel(system, 440, 0.05, 0.45), 0.4); // sound from the first frame on
    EXPECT_GT(movieprobe::toneLevel(system, 440, 1.05, 2.9), 0.4);
    EXPECT_GT(movieprobe::toneLevel(movieprobe::audio(session.url(), 1), 660, 1.05, 2.9), 0.4);
}

TEST_F(CaptureSessionTest, MutingTheMicrophoneMidTakeSilencesItsMiddleAndKeepsItsLength)
{
    CaptureSession session(services, path("muted.mp4"), kFormat);
    start(session);
    const int64_t t0 = platform::monotonicNs();
    feed->frame(t0);
    playWithMutedMiddle(session, t0);
    testenv::run(session.stop());

    // Three seconds in steps of 0.02 s are 150, so this counts buffers and not single audio
    // samples.
    EXPECT_EQ(session.micSamples(), 150); // the silenced buffers count too
    const auto mic = movieprobe::audio(session.url(), 1);
    EXPECT_NEAR(movieprobe::seconds(mic), 3.0, 0.1);
    EXPECT_GT(movieprobe::toneLevel(mic, 660, 0.05, 0.95), 0.4);
    // The muted second stays in the track as silence. The tone is back at its old place after it,
    // so nothing was cut out.
    EXPECT_LT(movieprobe::rms(mic, 1.05, 1.95), 0.001);
    EXPECT_GT(movieprobe::toneLevel(mic, 660, 2.05, 2.95), 0.4);
}

// An announcement file as the speech engine renders one: 16-bit mono at 22050 Hz.
QString announcementFile(const QString& path, double hz, double seconds)
{
    auto caf = platform::media::CafWriter::create(path, 22050, 1);
    // One channel, so a sample is a frame: 0.4 s gives 8820 of them. The peak of 16000 is a little
    // under half of the 16-bit range.
    std::vector<int16_t> samples(size_t(seconds * 22050));
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = int16_t(16000 * std::sin(2 * std::numbers::pi * hz * double(i) / 22050));
    caf->write(samples.data(), int64_t(samples.size()));
    // Closed before the path is returned, so the session opens a finished file.
    caf->close();
    return path;
}

TEST_F(CaptureSessionTest, ALiveTakeIsTheFinishedMovieWithTheSumOfItsSoundAndTheTracksBeside)
{
    const QString tracks = path("live-tracks.mp4");
    CaptureSession session(services, path("live.mp4"), kFormat, CaptureSession::Output{true, tracks});
    start(session);
    const int64_t t0 = platform::monotonicNs();
    feed->frame(t0);
    // Announced early enough that the live sum has not passed its place.
    const QString words = announcementFile(path("say.caf"), 1000, 0.4);
    // The words last 0.4 s and so fill 1.5 s to 1.9 s, inside the second where the microphone is
    // muted. True means they were placed.
    EXPECT_TRUE(QCoro::waitFor(session.addAnnouncement(words, 1.5)));
    playWithMutedMiddle(session, t0);
    testenv::run(session.stop());
    EXPECT_FALSE(QCoro::waitFor(session.addAnnouncement(words, 2.5))) << "after stop";
    EXPECT_EQ(session.placedAnnouncements(), std::set<QString>{words});
    EXPECT_EQ(session.micSamples(), 150);

    const auto streams = movieprobe::streams(session.url());
    // The live movie has the pictures and a single stereo sum, while the file beside it has the
    // pictures and both sounds apart.
    ASSERT_EQ(streams.size(), 2);
    EXPECT_EQ(streams[0].codecName, "h264");
    EXPECT_EQ(streams[1].codecName, "aac");
    EXPECT_EQ(streams[1].channels, 2);
    EXPECT_EQ(streams[1].sampleRate, 48000);
    const auto sum = movieprobe::audio(session.url(), 0);
    EXPECT_NEAR(movieprobe::seconds(sum), 3.0, 0.1);
    EXPECT_GT(movieprobe::toneLevel(sum, 440, 0.05, 2.95), 0.4) << "the application";
    EXPECT_GT(movieprobe::toneLevel(sum, 660, 0.05, 0.95), 0.4) << "the microphone";
    EXPECT_LT(movieprobe::toneLevel(sum, 660, 1.05, 1.95), 0.01) << "the muted microphone";
    EXPECT_GT(movieprobe::toneLevel(sum, 660, 2.05, 2.95), 0.4);
    // Looked for a little inside 1.5 s to 1.9 s. The two checks after it make sure the words are
    // heard nowhere else.
    EXPECT_GT(movieprobe::toneLevel(sum, 1000, 1.52, 1.88), 0.3) << "the announcement";
    EXPECT_LT(movieprobe::toneLevel(sum, 1000, 0.05, 1.45), 0.01);
    EXPECT_LT(movieprobe::toneLevel(sum, 1000, 1.95, 2.95), 0.01);

    const auto raw = movieprobe::streams(tracks);
    ASSERT_EQ(raw.size(), 3);
    // The same number of packets in both files, as expected when one encoded picture stream goes
    // into both.
    EXPECT_EQ(raw[0].packets, streams[0].packets) << "one picture track, encoded once";
    EXPECT_GT(movieprobe::toneLevel(movieprobe::audio(tracks, 0), 440, 0.05, 2.95), 0.4);
}

TEST_F(CaptureSessionTest, WithoutTheMicrophoneNoneIsCapturedAndItsTrackStaysEmpty)
{
    CaptureSession session(services, path("nomic.mp4"), kFormat);
    start(session, false);
    const int64_t t0 = platform::monotonicNs();
    feed->frame(t0);
    play(session, t0, 0, 1);
    const SoundLevels levels = session.takeLevels();
    testenv::run(session.stop());

    // An empty level means the microphone is not recorded at all. A recorded but silent one reads
    // 0.
    EXPECT_FALSE(levels.microphone.has_value()) << "no meter reading for a microphone not recorded";
    EXPECT_NEAR(levels.application.value_or(0), 0.5, 0.01);
    EXPECT_EQ(feed->microphoneStreams, 0);
    EXPECT_EQ(session.micSamples(), 0);
    const auto streams = movieprobe::streams(session.url());
    // The microphone's track is still there as the third stream, only without packets, so the file
    // has the same layout with and without a microphone.
    ASSERT_EQ(streams.size(), 3);
    EXPECT_EQ(streams[2].packets, 0);
}

TEST_F(CaptureSessionTest, OnlyIdleFramesEndInNothingCapturedAndNoFile)
{
    CaptureSession session(services, path("idle.mp4"), kFormat);
    start(session);
    const int64_t t0 = platform::monotonicNs();
    // Blank and idle pictures take turns, 1/30 s apart. Neither kind begins a take, and the sound
    // sent with them does not either.
    for (int i = 0; i < 10; ++i) {
        feed->frame(t0 + i * kSecond / 30, i % 2 ? FrameStatus::idle : FrameStatus::blank);
        feed->audio(tone(440, 2, t0 + i * kSecond / 30, 0.02));
    }
    try {
        testenv::run(session.stop());
        // Reached only if stop did not throw, which would otherwise let the test pass unnoticed.
        ADD_FAILURE() << "stop succeeded";
    } catch (const RecError& e) {
        EXPECT_EQ(e.message, "Nothing was captured (no video frames).");
        EXPECT_FALSE(e.spoken.has_value());
    }
    EXPECT_FALSE(QFile::exists(session.url()));
}

TEST_F(CaptureSessionTest, VideoTimeNowIsNoneBeforeTheFirstFrameAndCountsFromWhenItWasTaken)
{
    CaptureSession session(services, path("time.mp4"), kFormat);
    EXPECT_FALSE(session.videoTimeNow());
    start(session);
    feed->frame(platform::monotonicNs(), FrameStatus::idle);
    EXPECT_FALSE(session.videoTimeNow());
    // The stamp lies in the past, so the clock must already read about 0.3 s. Counted from the
    // picture's arrival it would read about 0.
    feed->frame(platform::monotonicNs() - 300'000'000); // taken 0.3 s ago
    const auto atFirst = session.videoTimeNow();
    ASSERT_TRUE(atFirst);
    EXPECT_NEAR(*atFirst, 0.3, 0.1);
    std::this_thread::sleep_for(500ms);
    // No picture came during the sleep, yet the clock went on: 0.3 + 0.5 = 0.8 s.
    const auto later = session.videoTimeNow();
    ASSERT_TRUE(later);
    EXPECT_NEAR(*later, 0.8, 0.1);
    testenv::run(session.stop());
}

TEST_F(CaptureSessionTest, AStreamThatStopsByItselfIsReportedAndTheTakeStillFinishes)
{
    CaptureSession session(services, path("unasked.mp4"), kFormat);
    // Atomic because the callback runs on another thread than the test's.
    std::atomic<int> reports = 0;
    QString said;
    session.onUnexpectedStop = [&](const QString& description) {
        said = description;
        ++reports;
    };
    start(session);
    const int64_t t0 = platform::monotonicNs();
    feed->frame(t0);
    play(session, t0, 0, 0.5);
    // Reported from a thread of its own, as a platform may do. The join comes before the checks,
    // so they read the text and the count after the callback has ended.
    std::thread platformThread([&] { feed->frames.onUnexpectedStop("The window was closed"); });
    platformThread.join();
    EXPECT_EQ(reports, 1);
    EXPECT_EQ(said, "The window was closed");
    testenv::run(session.stop());
    EXPECT_TRUE(QFile::exists(session.url()));
}

// Every later write of this process to `path` fails as on a full disk: each
// descriptor open on it now leads to /dev/full.
void fillTheDiskUnder(const QString& path)
{
    // The links under /proc/self/fd show resolved paths, so a path that still holds a symbolic
    // link would match none of them.
    const QString target = QFileInfo(path).canonicalFilePath();
    // On Linux each write to /dev/full fails with "No space left on device".
    const int full = ::open("/dev/full", O_WRONLY | O_CLOEXEC);
    ASSERT_GE(full, 0);
    const QDir descriptors("/proc/self/fd");
    // Replacing a descriptor with dup2 keeps its number, so the writer goes on using it without
    // noticing. QDir::System is needed to list links whose target is no real file, such as those
    // of pipes and sockets.
    for (const QString& fd : descriptors.entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot))
        if (QFileInfo(descriptors.filePath(fd)).symLinkTarget() == target)
            ::dup2(full, fd.toInt());
    ::close(full);
}

// The disk fills just as the take stops: its last fragments and the file's
// end cannot be written. The stop says why, and what came before plays.
TEST_F(CaptureSessionTest, AWriterThatFailsAtItsEndSaysWhyAndKeepsWhatCameBefore)
{
    // A limit for the loop below, so a writer that never puts out fragments fails the test instead
    // of holding it forever.
    constexpr double kMaxPlaySeconds = 30;
    const QString tracks = path("full-at-end-tracks.mp4");
    CaptureSession session(services, path("full-at-end.mp4"), kFormat, CaptureSession::Output{true, tracks});
    std::atomic<int> reports = 0;
    session.onUnexpectedStop = [&](const QString&) { ++reports; };
    start(session);
    const int64_t t0 = platform::monotonicNs();
    feed->frame(t0);
    // Played until two fragments are on the disk: a busy machine drops
    // pictures, and the encoder holds the first ones in its look-ahead.
    double played = 0;
    // Reads the movie's layout while the session is still writing it. Each turn adds one second of
    // input that starts where the last one ended, so the time stamps go on without a jump.
    while (platform::media::FragmentedMp4::inspect(session.url()).fragments < 2 && played < kMaxPlaySeconds) {
        play(session, t0, played, played + 1);
        played += 1;
    }
    ASSERT_LT(played, kMaxPlaySeconds) << "no two fragments were written";
    // A failed ASSERT inside the helper only leaves the helper. This wrapper makes it end the test
    // as well.
    for (const QString& file : {session.url(), tracks})
        ASSERT_NO_FATAL_FAILURE(fillTheDiskUnder(file));
    // One more second after the switch, so there is new data whose writing must fail.
    play(session, t0, played, played + 1);

    QString error;
    try {
        testenv::run(session.stop());
    } catch (const std::exception& e) {
        error = errorDescription(e);
    }
    // If stop did not throw, the text is still empty and this check fails.
    EXPECT_TRUE(error.contains("No space left on device")) << error.toStdString();
    EXPECT_GE(reports, 1);
    for (const QString& file : {session.url(), tracks}) {
        const auto layout = platform::media::FragmentedMp4::inspect(file);
        EXPECT_EQ(layout.content, platform::media::FragmentedMp4::Content::fragments) << file.toStdString();
        // A file that ends in the middle of a fragment is first cut back to its whole part, and
        // that part must then be readable.
        if (layout.isCut())
            layout.trim(file);
        const double seconds = movieprobe::readableVideoSeconds(file);
        EXPECT_GT(seconds, 0.2) << file.toStdString();
        // The last second was fed after the disk was full, so the file must end before it does:
        // played + 0.5 lies halfway into that second.
        EXPECT_LT(seconds, played + 0.5) << file.toStdString();
    }
}

TEST_F(CaptureSessionTest, StartFailsWithTheWritersOrThePlatformsError)
{
    {
        // The missing folder does not stop the construction. The error comes from start, which is
        // why only that call is expected to throw.
        CaptureSession session(services, path("missing/folder/x.mp4"), kFormat);
        EXPECT_THROW(start(session), platform::PlatformError);
    }
    // Set only after the first case, so that one fails because of the file and this one because of
    // the platform.
    feed->failStart = true;
    CaptureSession session(services, path("fails.mp4"), kFormat);
    try {
        start(session);
        ADD_FAILURE() << "start succeeded";
    } catch (const platform::PlatformError& e) {
        EXPECT_EQ(e.message(), "The window went away");
    }
}

} // namespace

// The meters read each sound where it goes into the sum and the tracks: the
// tones' peak of 0.5, the microphone silent while muted, nothing while paused.
TEST_F(CaptureSessionTest, TheLevelsAreThoseOfTheSoundAsItGoesIntoTheMovie)
{
    constexpr float kTonePeak = 0.5f;
    constexpr float kNear = 0.01f;
    CaptureSession session(services, path("levels.mp4"), kFormat,
                           CaptureSession::Output{true, path("levels-tracks.mp4")});
    start(session);
    const SoundLevels before = session.takeLevels();
    // Both levels have a value of 0 here and are not empty, since both sources are being recorded.
    EXPECT_EQ(before.application, 0.0f) << "nothing goes in before the first picture";
    EXPECT_EQ(before.microphone, 0.0f);

    playNow(0.3, 40, 440);
    session.videoTimeNow(); // waits for the queue
    const SoundLevels heard = session.takeLevels();
    EXPECT_NEAR(heard.application.value_or(0), kTonePeak, kNear);
    EXPECT_NEAR(heard.microphone.value_or(0), kTonePeak, kNear);

    session.setMicMuted(true);
    // Sound from before the mute may still wait in the queue. It has to be counted before the next
    // line throws the old reading away, or it would show up in the muted one.
    session.videoTimeNow();
    session.takeLevels(); // what came before the mute
    playNow(0.3, 40, 440);
    session.videoTimeNow();
    const SoundLevels muted = session.takeLevels();
    EXPECT_NEAR(muted.application.value_or(0), kTonePeak, kNear);
    EXPECT_EQ(muted.microphone, 0.0f) << "silenced as in the movie, yet recorded";
    session.setMicMuted(false);

    ASSERT_TRUE(session.pause());
    // Taking the levels starts a new measurement, so the reading after the pause covers only what
    // came during it. Without this the peak from before the pause would still be in it.
    session.takeLevels(); // what came before the pause
    playNow(0.3, 40, 440);
    session.videoTimeNow();
    const SoundLevels paused = session.takeLevels();
    EXPECT_EQ(paused.application, 0.0f) << "nothing goes in while paused";
    EXPECT_EQ(paused.microphone, 0.0f);

    ASSERT_TRUE(session.resume());
    playNow(0.3, 40, 440);
    session.videoTimeNow();
    const SoundLevels resumed = session.takeLevels();
    EXPECT_NEAR(resumed.application.value_or(0), kTonePeak, kNear);
    // Also shows that the microphone is heard again after the mute was lifted during the
    // recording.
    EXPECT_NEAR(resumed.microphone.value_or(0), kTonePeak, kNear);
    testenv::run(session.stop());
}

TEST_F(CaptureSessionTest, APausedTakeLeavesOutWhatCameWhilePausedAndGoesOnWithoutAGap)
{
    // Recorded: dark pictures and 440 Hz; paused: bright pictures and 1000 Hz.
    constexpr double kRun = 0.6;
    constexpr double kPause = 0.5;
    constexpr uint8_t kRecorded = 40;
    // Far from the recorded shade, with the limit of 128 used below between the two, so a
    // picture's brightness tells which part it came from.
    constexpr uint8_t kPaused = 220;
    const QString tracks = path("paused-tracks.mp4");
    CaptureSession session(services, path("paused.mp4"), kFormat, CaptureSession::Output{true, tracks});
    start(session);
    // The closing words' place in the movie comes from the take's own clock.
    const QString words = announcementFile(path("paused-say.caf"), 1500, 0.3);
    playNow(kRun, kRecorded, 440);
    // Two pauses and not one, so the time left out has to add up over the take.
    for (int pause = 0; pause < 2; ++pause) {
        ASSERT_TRUE(session.pause());
        // A second pause in a row changes nothing and says so with false.
        EXPECT_FALSE(session.pause()) << "already paused";
        EXPECT_TRUE(session.paused());
        playNow(kPause, kPaused, 1000);
        ASSERT_TRUE(session.resume());
        EXPECT_FALSE(session.paused());
        playNow(kRun, kRecorded, 440);
    }
    EXPECT_NEAR(session.pausedSeconds(), 2 * kPause, 0.05);
    // Three runs of 0.6 s make 1.8 s of movie, although about 2.8 s have passed since the first
    // picture. The clock leaves the pauses out.
    const double closingAt = session.videoTimeNow().value_or(0);
    EXPECT_NEAR(closingAt, 3 * kRun, 0.15);
    EXPECT_TRUE(QCoro::waitFor(session.addAnnouncement(words, closingAt)));
    // Gives the words room to be heard in full: they last 0.3 s from about 1.8 s, and the take
    // goes on to about 2.3 s.
    playNow(0.5, kRecorded, 440);
    // The take's own clock, which the files follow.
    const double recorded = session.videoTimeNow().value_or(0);
    EXPECT_NEAR(recorded, 3 * kRun + 0.5, 0.15);
    testenv::run(session.stop());

    EXPECT_NEAR(movieprobe::durationSeconds(session.url()), recorded, 0.1);
    for (const QString& file : {session.url(), tracks}) {
        const auto sound = movieprobe::audio(file, 0);
        EXPECT_NEAR(movieprobe::seconds(sound), recorded, 0.1) << file.toStdString();
        // The 1000 Hz tone was played only during the pauses, so hardly any of it may be left in
        // either file.
        EXPECT_LT(movieprobe::toneLevel(sound, 1000, 0, recorded), 0.02) << "paused sound in " << file.toStdString();
        // No silence where the pauses were (the tone's phase jumps there, so
        // its loudness is what is measured; a buffer dropped by a busy
        // encoder is a shorter hole than these windows).
        for (const double seam : {kRun, 2 * kRun})
            for (double t = seam - 0.2; t < seam + 0.2; t += 0.05)
                EXPECT_GT(movieprobe::rms(sound, t, t + 0.1), 0.2) << file.toStdString() << " at " << t << " s";
    }
    const auto sum = movieprobe::audio(session.url(), 0);
    // The words must sound at the place the take's clock gave. If the pauses were not taken out of
    // the sum in the same way, they would be heard at another time.
    EXPECT_GT(movieprobe::toneLevel(sum, 1500, closingAt + 0.03, closingAt + 0.27), 0.25) << "the closing words";
    EXPECT_LT(movieprobe::toneLevel(sum, 1500, 0, closingAt - 0.05), 0.01);
    // A picture every 0.1 s, much less than a pause of 0.5 s, so a pause left in the movie could
    // not fall between two looks.
    for (double t = 0.05; t < recorded - 0.05; t += 0.1) {
        const QImage picture = movieprobe::picture(session.url(), t);
        ASSERT_FALSE(picture.isNull()) << t << " s";
        EXPECT_LT(qGray(picture.pixel(kWidth / 2, kHeight / 2)), 128) << "a paused picture at " << t << " s";
    }
}
