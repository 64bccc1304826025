#include "platform/media/MovieIndex.h"
#include "platform/media/MovieWriter.h"
#include "platform/core/PlatformError.h"
#include "support/MovieProbe.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QProcess>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <future>
#include <numbers>
#include <thread>

using platform::AudioBuffer;
using platform::VideoFrame;
using namespace platform::media;

namespace {

constexpr int64_t kSecond = 1'000'000'000;
constexpr int64_t kT0 = 1000 * kSecond; // an arbitrary capture-clock origin
constexpr int kFramesPerSecond = 30;

// Makes a frame of four bytes per pixel whose bar starts 8 columns further right for each index,
// so neighbouring frames differ. The start wraps at the width and the bar is clipped at the right
// edge: at width 640, index 79 starts at column 632 and is 8 columns wide, and index 80 is back at
// column 0.
VideoFrame picture(int width, int height, int64_t ptsNs, int index)
{
    auto pixels = std::make_shared<std::vector<uint8_t>>(size_t(width) * height * 4, 40);
    for (int y = 0; y < height; ++y)
        for (int x = (index * 8) % width; x < std::min(width, (index * 8) % width + 40); ++x)
            (*pixels)[(size_t(y) * width + x) * 4 + 1] = 220; // a moving green bar
    VideoFrame f;
    f.ptsNs = ptsNs;
    f.width = width;
    f.height = height;
    // Rows are packed without padding, which is what the index arithmetic above relies on.
    f.bytesPerLine = width * 4;
    f.pixels = std::move(pixels);
    return f;
}

// Gives interleaved samples at a fixed 48000 Hz, the rate the audio inputs of Take are set to. The
// same value goes to every channel. A run of 0.02 s is 960 frames, so 1920 samples in stereo.
AudioBuffer tone(double hz, int channels, int64_t ptsNs, double seconds, float amplitude = 0.5f)
{
    AudioBuffer b;
    b.ptsNs = ptsNs;
    b.channelCount = channels;
    const int frames = int(seconds * 48000);
    b.samples.resize(size_t(frames) * channels);
    for (int i = 0; i < frames; ++i) {
        // Phase from the absolute time, so consecutive runs join without a click.
        const double t = double(ptsNs - kT0) / kSecond + double(i) / 48000;
        for (int c = 0; c < channels; ++c)
            b.samples[size_t(i) * channels + c] = amplitude * float(std::sin(2 * std::numbers::pi * hz * t));
    }
    return b;
}

// Appends the way an offline producer does: waits for the input to be ready.
void feed(MovieWriterInput& input, platform::media::MediaSample sample)
{
    // The writer must already be writing: before startWriting an input reports that it is not
    // ready, and this loop has no time limit.
    while (!input.isReadyForMoreMediaData())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // A failed ASSERT in a helper leaves only the helper. The test is marked as failed, but its
    // caller goes on with the next sample.
    ASSERT_TRUE(input.append(std::move(sample)));
}

struct Take {
    explicit Take(const QString& name)
        : path(testenv::home() + "/" + name), writer(path),
          video(std::make_shared<MovieWriterInput>(PictureFormat{640, 360, kFramesPerSecond})),
          system(std::make_shared<MovieWriterInput>(AudioSettings{48000, 2, 192000, "System audio", true})),
          mic(std::make_shared<MovieWriterInput>(AudioSettings{48000, 1, 128000, "Microphone", false}))
    {
        for (const auto& input : {video, system, mic})
            writer.add(input);
    }
    MovieWriter::Status finish()
    {
        std::promise<void> done;
        writer.finishWriting([&] { done.set_value(); });
        done.get_future().wait();
        return writer.status();
    }
    void pictures(double fromSeconds, double toSeconds)
    {
        for (int i = int(fromSeconds * 30); i < int(toSeconds * 30); ++i)
            feed(*video, picture(640, 360, kT0 + i * kSecond / 30, i));
    }
    void sound(MovieWriterInput& input, double hz, int channels, double fromSeconds, double toSeconds)
    {
        for (double t = fromSeconds; t < toSeconds - 1e-9; t += 0.02)
            feed(input, tone(hz, channels, kT0 + int64_t(t * kSecond), 0.02));
    }

    // Must stay declared before the writer, since members are initialised in this order and the
    // writer is built from the path.
    QString path;
    MovieWriter writer;
    std::shared_ptr<MovieWriterInput> video, system, mic;
};

TEST(MovieWriterTest, WritesH264HighAndTwoNamedAacTracksInTheOrderAdded)
{
    Take take("tracks.mp4");
    ASSERT_NO_THROW(take.writer.startWriting());
    take.writer.startSession(kT0);
    take.pictures(0, 3);
    take.sound(*take.system, 440, 2, 0, 3);
    take.sound(*take.mic, 660, 1, 0, 3);
    EXPECT_EQ(take.finish(), MovieWriter::Status::completed);

    const auto streams = movieprobe::streams(take.path);
    ASSERT_EQ(streams.size(), 3);
    EXPECT_EQ(streams[0].codecName, "h264");
    EXPECT_EQ(streams[0].profile, "High");
    EXPECT_EQ(streams[0].width, 640);
    EXPECT_EQ(streams[0].height, 360);
    EXPECT_EQ(streams[0].packets, 90);
    const struct {
        int channels;
        const char* name;
        bool isDefault;
        double hz;
    } audio[] = {{2, "System audio", true, 440}, {1, "Microphone", false, 660}};
    for (int i = 0; i < 2; ++i) {
        const auto& s = streams[i + 1];
        EXPECT_EQ(s.codecName, "aac");
        EXPECT_EQ(s.sampleRate, 48000);
        EXPECT_EQ(s.channels, audio[i].channels);
        EXPECT_EQ(s.handlerName, audio[i].name);
        EXPECT_EQ(s.isDefault, audio[i].isDefault);
        const auto samples = movieprobe::audio(take.path, i);
        EXPECT_NEAR(movieprobe::seconds(samples), 3.0, 0.05);
        EXPECT_NEAR(movieprobe::toneLevel(samples, audio[i].hz, 0.1, 2.9), 0.5, 0.05);
    }
}

TEST(MovieWriterTest, SoundBeforeTheSessionIsCutAndAHoleStaysInPlaceAsSilence)
{
    Take take("holes.mp4");
    ASSERT_NO_THROW(take.writer.startWriting());
    take.writer.startSession(kT0);
    take.pictures(0, 3);
    take.sound(*take.system, 1000, 2, -0.5, 0); // before the session: left out
    take.sound(*take.system, 440, 2, 0, 1);
    take.sound(*take.system, 440, 2, 2, 3); // nothing from 1 s to 2 s
    EXPECT_EQ(take.finish(), MovieWriter::Status::completed);

    const auto samples = movieprobe::audio(take.path, 0);
    EXPECT_NEAR(movieprobe::seconds(samples), 3.0, 0.05);
    EXPECT_LT(movieprobe::toneLevel(samples, 1000, 0, 0.5), 0.01);
    EXPECT_GT(movieprobe::toneLevel(samples, 440, 0.05, 0.95), 0.4);
    EXPECT_LT(movieprobe::rms(samples, 1.05, 1.95), 0.005);
    EXPECT_GT(movieprobe::toneLevel(samples, 440, 2.05, 2.95), 0.4);
    // The second run is where it was played, not moved up to close the hole.
    EXPECT_LT(movieprobe::rms(samples, 1.9, 1.98), 0.005);
    EXPECT_GT(movieprobe::rms(samples, 2.02, 2.1), 0.2);
}

TEST(MovieWriterTest, APictureAfterAStillStretchKeepsItsTimeAcrossFragments)
{
    // A still window sends no pictures while the sound goes on and the file
    // is cut into fragments: the next picture is where it was shown, in the
    // file as it is written and once it is saved.
    Take take("still.mp4");
    ASSERT_NO_THROW(take.writer.startWriting());
    take.writer.startSession(kT0);
    take.pictures(0, 0.5);
    take.sound(*take.system, 440, 2, 0, 2.5);
    take.sound(*take.mic, 660, 1, 0, 2.5);
    take.pictures(2.5, 3);
    take.sound(*take.system, 440, 2, 2.5, 3);
    take.sound(*take.mic, 660, 1, 2.5, 3);
    EXPECT_EQ(take.finish(), MovieWriter::Status::completed);

    for (const bool saved : {false, true}) {
        SCOPED_TRACE(saved ? "saved" : "as written");
        // Saved as a take is: one index read from the fragments' tables.
        if (saved) {
            ASSERT_EQ(MovieIndex::writeInPlace(take.path, MovieIndex::Placement::atEnd),
                      MovieIndex::Outcome::written);
        }
        const std::vector<double> shown = movieprobe::pictureTimes(take.path);
        ASSERT_EQ(shown.size(), 30u);
        EXPECT_NEAR(shown[14], 14 / 30.0, 0.002);
        EXPECT_NEAR(shown[15], 2.5, 0.002);
        EXPECT_NEAR(shown.back(), 89 / 30.0, 0.002);
    }
}

TEST(MovieWriterTest, AKeyFrameComesAtEachTwoSecondMarkAndNowhereElse)
{
    // Pictures come a few milliseconds off their grid, as a capture delivers
    // them; a still screen sends one a second.
    const struct {
        const char* name;
        double framesPerSecond;
    } cases[] = {{"30 fps", 30}, {"60 fps", 60}, {"one a second", 1}};
    constexpr int64_t kJitterNs[] = {0, 3'000'000, -2'000'000, 4'000'000, -3'000'000};
    constexpr double kTakeSeconds = 6.5;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Take take(QString("keys-%1.mp4").arg(c.framesPerSecond));
        ASSERT_NO_THROW(take.writer.startWriting());
        take.writer.startSession(kT0);
        std::vector<double> fed;
        const int count = int(kTakeSeconds * c.framesPerSecond);
        for (int i = 0; i < count; ++i) {
            const int64_t at = std::max<int64_t>(0, int64_t(i * kSecond / c.framesPerSecond) + kJitterNs[i % 5]);
            fed.push_back(double(at) / kSecond);
            feed(*take.video, picture(640, 360, kT0 + at, i));
        }
        EXPECT_EQ(take.finish(), MovieWriter::Status::completed);
        ASSERT_EQ(MovieIndex::writeInPlace(take.path, MovieIndex::Placement::atEnd), MovieIndex::Outcome::written);

        // The first picture at or after each mark, and no other.
        std::vector<double> expected;
        for (double mark = 0; mark <= fed.back(); mark += 2)
            expected.push_back(*std::lower_bound(fed.begin(), fed.end(), mark - 1e-9));
        const std::vector<double> keys = movieprobe::keyFrameTimes(take.path);
        ASSERT_EQ(keys.size(), expected.size());
        for (size_t i = 0; i < keys.size(); ++i)
            EXPECT_NEAR(keys[i], expected[i], 0.001) << i;
    }
}

TEST(MovieWriterTest, AStillStretchLeavesTheStatedLengthThatOfTheMedia)
{
    // Pictures at 30 a second with stretches where the screen stood still:
    // it then sends one picture a second, or none at all.
    struct Span {
        double from, to; // seconds
        double perSecond;
    };
    const struct {
        const char* name;
        std::vector<Span> spans;
    } cases[] = {
        {"a stretch without pictures in the middle", {{0, 0.5, 30}, {2.5, 3, 30}}},
        {"one a second at the end", {{0, 1, 30}, {1, 6, 1}}},
        {"one a second, then steady again", {{0, 4, 1}, {4, 5, 30}}},
    };
    constexpr double kFrameSeconds = 1 / 30.0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Take take("stated.mp4");
        ASSERT_NO_THROW(take.writer.startWriting());
        take.writer.startSession(kT0);
        std::vector<double> times;
        for (const Span& span : c.spans)
            for (int i = 0; i < int(std::lround((span.to - span.from) * span.perSecond)); ++i)
                times.push_back(span.from + i / span.perSecond);
        for (size_t i = 0; i < times.size(); ++i)
            feed(*take.video, picture(640, 360, kT0 + int64_t(times[i] * kSecond), int(i)));
        EXPECT_EQ(take.finish(), MovieWriter::Status::completed);
        ASSERT_EQ(MovieIndex::writeInPlace(take.path, MovieIndex::Placement::atEnd), MovieIndex::Outcome::written);

        // The movie, its picture track's edits and its pictures' media all
        // last until the last picture has been shown for a frame.
        const movieprobe::StatedLengths stated = movieprobe::statedLengths(take.path);
        ASSERT_FALSE(stated.trackMedia.empty());
        const double shownEnd = times.back() + kFrameSeconds;
        EXPECT_NEAR(stated.movie, shownEnd, kFrameSeconds);
        EXPECT_NEAR(stated.trackShown[0], shownEnd, kFrameSeconds);
        EXPECT_NEAR(stated.trackMedia[0], shownEnd, kFrameSeconds);
        EXPECT_NEAR(movieprobe::durationSeconds(take.path), shownEnd, kFrameSeconds);
        EXPECT_NEAR(movieprobe::pictureTimes(take.path).back(), times.back(), 0.002);
    }
}

TEST(MovieWriterTest, AFileLeftUnfinishedPlaysToItsLastFragmentEvenWithAnEmptyTrack)
{
    Take take("unfinished.mp4");
    ASSERT_NO_THROW(take.writer.startWriting());
    take.writer.startSession(kT0);
    // Each second's sound before its pictures, and a moment for the encoders
    // between seconds, as in a real take: fed all at once, the picture encoder
    // can run seconds ahead of the sound's, and a fragment is cut as the track
    // furthest on advances, so the sound behind it would wait for a cut that
    // no later picture brings.
    for (int second = 0; second < 5; ++second) { // the microphone track stays empty
        take.sound(*take.system, 440, 2, second, second + 1);
        take.pictures(second, second + 1);
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    // What a crash would leave: the file as it stands, without its closing
    // index. The encoders run behind the feeding, so look until they caught up.
    const QString copy = take.path + ".crash.mp4";
    const bool readable = testenv::waitUntil(
        [&] {
            QFile::remove(copy);
            return QFile::copy(take.path, copy) && movieprobe::readableVideoSeconds(copy) >= 3.0 &&
                   movieprobe::seconds(movieprobe::audio(copy, 0)) >= 3.0;
        },
        std::chrono::seconds(20));
    EXPECT_TRUE(readable);
    EXPECT_EQ(take.finish(), MovieWriter::Status::completed);

    const auto streams = movieprobe::streams(copy);
    ASSERT_EQ(streams.size(), 3);
    const auto sound = movieprobe::audio(copy, 0);
    EXPECT_GT(movieprobe::toneLevel(sound, 440, 0.1, 2.9), 0.4);
    // The finished file has everything, and its empty track does no harm.
    EXPECT_NEAR(movieprobe::readableVideoSeconds(take.path), 5.0, 0.05);
    EXPECT_EQ(movieprobe::streams(take.path).value(2).packets, 0);
}

TEST(MovieWriterTest, InputsTakeSamplesOnlyWhileWriting)
{
    Take take("ready.mp4");
    EXPECT_FALSE(take.video->isReadyForMoreMediaData());
    EXPECT_FALSE(take.video->append(picture(640, 360, kT0, 0)));
    ASSERT_NO_THROW(take.writer.startWriting());
    EXPECT_TRUE(take.video->isReadyForMoreMediaData());
    take.video->markAsFinished();
    EXPECT_FALSE(take.video->isReadyForMoreMediaData());
    EXPECT_FALSE(take.video->append(picture(640, 360, kT0, 0)));
}

TEST(MovieWriterTest, ARealTimeInputDropsWhatDoesNotFitInsteadOfWaiting)
{
    Take take("realtime.mp4");
    take.video->setExpectsMediaDataInRealTime(true);
    ASSERT_NO_THROW(take.writer.startWriting());
    take.writer.startSession(kT0);
    int accepted = 0;
    const auto begin = std::chrono::steady_clock::now();
    for (int i = 0; i < 200; ++i)
        accepted += take.video->append(picture(640, 360, kT0 + i * kSecond / 30, i)) ? 1 : 0;
    const auto spent = std::chrono::steady_clock::now() - begin;
    EXPECT_LT(accepted, 200);
    EXPECT_GT(accepted, 0);
    EXPECT_LT(spent, std::chrono::seconds(5)); // never waited for the encoder (loose: shared machine)
    EXPECT_EQ(take.finish(), MovieWriter::Status::completed);
    EXPECT_EQ(movieprobe::streams(take.path).value(0).packets, accepted);
}

// Decodes every picture of the file; what the decoder said and how many it made.
std::pair<QString, int> decodeAll(const QString& path)
{
    QProcess ffmpeg;
    ffmpeg.start("ffmpeg", {"-hide_banner", "-v", "error", "-i", path, "-map", "0:v", "-f", "framemd5", "-"});
    ffmpeg.waitForFinished(60000);
    int pictures = 0;
    for (const QByteArray& line : ffmpeg.readAllStandardOutput().split('\n'))
        pictures += !line.isEmpty() && !line.startsWith('#');
    return {QString::fromUtf8(ffmpeg.readAllStandardError()).trimmed(), pictures};
}

TEST(MovieWriterTest, AnEncoderThatFallsBehindStepsFasterAndBackAndTheMoviePlaysThroughEveryStep)
{
    testenv::clearLog();
    Take take("steps.mp4");
    ASSERT_NO_THROW(take.writer.startWriting());
    take.writer.startSession(kT0);
    // Pictures handed on as fast as the input takes them fill x264's queue...
    int i = 0;
    for (; i < 200; ++i)
        feed(*take.video, picture(640, 360, kT0 + i * kSecond / 30, i));
    // ...and a steady pace it keeps up with, even on two cores busy with other
    // tests, lets it catch up (ten seconds of media time with at most one
    // picture waiting for a step back; a moment descheduled starts them again,
    // so the pace leaves room and the media time some to spare).
    for (; i < 200 + 16 * 30; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(25));
        feed(*take.video, picture(640, 360, kT0 + i * kSecond / 30, i));
    }
    ASSERT_EQ(take.finish(), MovieWriter::Status::completed);

    const QStringList steps = testenv::logLines().filter("video encoder: ");
    ASSERT_FALSE(steps.filter("behind").isEmpty()) << steps.join('\n').toStdString();
    EXPECT_FALSE(steps.filter("caught up").isEmpty()) << steps.join('\n').toStdString();
    EXPECT_TRUE(steps.filter("stays at").isEmpty()) << "every step writes the track's own headers";
    // Every picture is in the file, each decodes, in order, without a word from the decoder.
    EXPECT_EQ(movieprobe::streams(take.path).value(0).packets, i);
    const auto [said, decoded] = decodeAll(take.path);
    EXPECT_EQ(said, "");
    EXPECT_EQ(decoded, i);
    const std::vector<double> times = movieprobe::pictureTimes(take.path);
    ASSERT_EQ(times.size(), size_t(i));
    for (size_t n = 1; n < times.size(); ++n)
        ASSERT_NEAR(times[n] - times[n - 1], 1.0 / 30, 0.002) << "picture " << n;
}

TEST(MovieWriterTest, CancelDeletesTheFile)
{
    Take take("cancel.mp4");
    ASSERT_NO_THROW(take.writer.startWriting());
    take.writer.startSession(kT0);
    take.pictures(0, 1);
    EXPECT_TRUE(QFile::exists(take.path));
    take.writer.cancelWriting();
    EXPECT_EQ(take.writer.status(), MovieWriter::Status::cancelled);
    EXPECT_FALSE(QFile::exists(take.path));
}

TEST(MovieWriterTest, AFileThatCannotBeCreatedFailsTheStartWithAReadableError)
{
    const QString path = testenv::home() + "/no/such/folder/x.mp4";
    MovieWriter writer(path);
    writer.add(std::make_shared<MovieWriterInput>(PictureFormat{640, 360, kFramesPerSecond}));
    QString thrown;
    try {
        writer.startWriting();
    } catch (const platform::PlatformError& e) {
        thrown = e.message();
    }
    EXPECT_TRUE(thrown.contains(path)) << thrown.toStdString();
    EXPECT_EQ(writer.status(), MovieWriter::Status::failed);
    EXPECT_EQ(writer.error(), std::optional<QString>(thrown)) << "the reason is kept for later readers too";
}

TEST(MovieWriterTest, AWriteErrorMidTakeIsToldAtOnceAndFailsTheFinish)
{
    // /dev/full opens like a file and refuses every write with ENOSPC, as a
    // full disk does. The writer never deletes its file unless cancelled.
    MovieWriter writer("/dev/full");
    auto video = std::make_shared<MovieWriterInput>(PictureFormat{320, 240, kFramesPerSecond});
    writer.add(video);
    std::promise<QString> failure;
    std::atomic<int> told{0};
    writer.setOnWriteFailure([&](const QString& text) {
        if (told++ == 0)
            failure.set_value(text);
    });
    ASSERT_NO_THROW(writer.startWriting());
    writer.startSession(kT0);
    auto failed = failure.get_future();
    const auto isTold = [&] { return failed.wait_for(std::chrono::seconds(0)) == std::future_status::ready; };
    for (int i = 0; i < 30 * 60 && !isTold(); ++i)
        feed(*video, picture(320, 240, kT0 + i * kSecond / 30, i));
    ASSERT_EQ(failed.wait_for(std::chrono::seconds(10)), std::future_status::ready);
    EXPECT_TRUE(failed.get().contains("No space left on device"));

    std::promise<void> done;
    writer.finishWriting([&] { done.set_value(); });
    done.get_future().wait();
    EXPECT_EQ(writer.status(), MovieWriter::Status::failed);
    EXPECT_EQ(told, 1);
}

} // namespace
