/*
 * Checks a recording's picture format at three levels: the bit rate computed from size, rate and
 * quality, the format chosen from saved settings, and the movie that the real encoder writes. The
 * first two walk tables of cases. The last feeds paced noise through a writer for each mix of rate
 * and quality, then reads the finished movie back and compares its picture times, key frames and
 * byte count with the format. Settings and movies outlive a single case, so each case clears old
 * ones first.
 */
#include "platform/media/MovieIndex.h"
#include "platform/media/MovieWriter.h"
#include "platform/media/MovieWriterInput.h"
#include "platform/media/PictureFormat.h"
#include "recorder/SavedChoices.h"
#include "recorder/TakeFormat.h"
#include "support/MovieProbe.h"
#include "support/TestEnvironment.h"

#include <QFile>
#include <QSettings>

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <thread>
#include <utility>
#include <vector>

using platform::media::MovieIndex;
using platform::media::MovieWriter;
using platform::media::MovieWriterInput;
using platform::media::PictureFormat;
using platform::media::PictureQuality;

namespace {

constexpr int64_t kSecond = 1'000'000'000;
constexpr int64_t kT0 = 1000 * kSecond; // an arbitrary capture-clock origin

const char* qualityName(PictureQuality q)
{
    switch (q) {
    case PictureQuality::smallerFile:
        return "smaller file";
    case PictureQuality::best:
        return "best";
    case PictureQuality::standard:
        break;
    }
    return "standard";
}

// The limits apply before the factors for rate and quality. 640x360 gives 921'600 at 4 bits a
// pixel, is raised to 4'000'000, then times 1.5 for 60 and halved gives 3'000'000; limiting last
// would give 4'000'000.
TEST(PictureFormatRules, TheBitRateFollowsTheSizeTheRateAndTheQuality)
{
    const struct {
        int width, height, framesPerSecond;
        PictureQuality quality;
        int64_t bitRate;
    } cases[] = {
        {1920, 1080, 30, PictureQuality::standard, 8'294'400},     // 4 bits a second per pixel
        {1000, 500, 30, PictureQuality::standard, 4'000'000},      // at least 4 Mbit/s
        {3840, 2160, 30, PictureQuality::standard, 20'000'000},    // at most 20 Mbit/s
        {1920, 1080, 60, PictureQuality::standard, 12'441'600},    // half again at 60
        {1920, 1080, 30, PictureQuality::smallerFile, 4'147'200},  // half
        {1920, 1080, 30, PictureQuality::best, 16'588'800},        // twice
        {640, 360, 60, PictureQuality::smallerFile, 3'000'000},    // the floor moves too
        {3840, 2160, 60, PictureQuality::best, 60'000'000},        // and the ceiling
    };
    for (const auto& c : cases) {
        const PictureFormat format{c.width, c.height, c.framesPerSecond, c.quality};
        EXPECT_EQ(format.averageBitRate(), c.bitRate)
            << c.width << "x" << c.height << " at " << c.framesPerSecond << ", " << qualityName(c.quality);
    }
}

// Values that match nothing known ("45", "sixty", "huge", "maybe") fall back to the defaults: 30,
// standard and a shown cursor. "Best" shows that letter case does not matter in a quality.
TEST(PictureFormatRules, ATakesFormatIsTheSourcesSizeAtTheChosenRateAndQuality)
{
    const struct {
        std::vector<std::pair<const char*, const char*>> values; // in the settings file
        int framesPerSecond;
        PictureQuality quality;
        bool showCursor;
    } cases[] = {
        {{}, 30, PictureQuality::standard, true},
        {{{"frameRate", "60"}}, 60, PictureQuality::standard, true},
        {{{"frameRate", "30"}}, 30, PictureQuality::standard, true},
        {{{"frameRate", "45"}}, 30, PictureQuality::standard, true},
        {{{"frameRate", "sixty"}}, 30, PictureQuality::standard, true},
        {{{"quality", "smaller"}}, 30, PictureQuality::smallerFile, true},
        {{{"quality", "best"}, {"frameRate", "60"}}, 60, PictureQuality::best, true},
        {{{"quality", "Best"}}, 30, PictureQuality::best, true},
        {{{"quality", "huge"}}, 30, PictureQuality::standard, true},
        {{{"showCursor", "false"}}, 30, PictureQuality::standard, false},
        {{{"showCursor", "maybe"}}, 30, PictureQuality::standard, true},
    };
    FilterResult source;
    source.width = 1280;
    source.height = 720;
    for (const auto& c : cases) {
        QSettings store(QSettings::NativeFormat, QSettings::UserScope, "Mervane", "Mervane");
        // Without this, keys of the row before would linger: the 60 stored along with "best" would
        // carry into the "Best" row, which expects 30.
        store.clear();
        QString trace;
        for (const auto& [key, value] : c.values) {
            store.setValue(key, QString(value));
            trace += QString("%1=%2 ").arg(key, value);
        }
        store.sync();
        SCOPED_TRACE(trace.toStdString());
        const SavedChoices choices;
        const PictureFormat format = takeFormat(source, choices);
        EXPECT_EQ(format.width, 1280);
        EXPECT_EQ(format.height, 720);
        EXPECT_EQ(format.framesPerSecond, c.framesPerSecond);
        EXPECT_EQ(format.quality, c.quality);
        EXPECT_EQ(choices.showCursor(), c.showCursor);
    }
    // The last row leaves showCursor stored as "maybe". The checks above are EXPECTs, so a
    // mismatch does not skip this.
    testenv::clearSettings();
}

// A picture no encoder can predict from the last: noise, new each time, the
// hardest moving content there is, so the encoder spends what its rate allows.
platform::VideoFrame noisePicture(int width, int height, int64_t ptsNs, uint32_t seed)
{
    auto pixels = std::make_shared<std::vector<uint8_t>>(size_t(width) * height * 4);
    // An xorshift generator at zero stays at zero, so 1 is added: seed 0, the first picture,
    // starts from state 1.
    uint32_t state = seed * 2654435761u + 1;
    for (size_t i = 0; i < pixels->size(); i += 4) {
        // One step of the generator serves a whole pixel: its low three bytes fill three channels,
        // and the fourth is fixed at 255.
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        (*pixels)[i] = uint8_t(state);
        (*pixels)[i + 1] = uint8_t(state >> 8);
        (*pixels)[i + 2] = uint8_t(state >> 16);
        (*pixels)[i + 3] = 255;
    }
    platform::VideoFrame f;
    f.ptsNs = ptsNs;
    f.width = width;
    f.height = height;
    f.bytesPerLine = width * 4;
    f.pixels = std::move(pixels);
    return f;
}

// Adds up the first field of each packet's line, taken as its size in bytes. The container's own
// tables are left out, so they do not raise the measured bit rate. A field that is not a number
// adds 0.
int64_t videoBytes(const QString& path)
{
    int64_t bytes = 0;
    for (const QString& packet : movieprobe::videoPacketChecksums(path))
        bytes += packet.section(' ', 0, 0).toLongLong();
    return bytes;
}

// Every format through the real encoder and file: the pictures at their rate,
// a key frame at each two-second mark, and the bit rate the format states
// within 15 % (x264 overshoots its average a little while it settles, most at
// the low rates, by under 10 % over this take).
TEST(PictureFormatTest, EachFormatIsWrittenAtItsRateKeysAndBitRate)
{
    constexpr int kWidth = 640;
    constexpr int kHeight = 360;
    // Half a second past the last key frame mark, so key frames are due at 0, 2, 4 and 6 s. It
    // makes 195 pictures at 30 a second and 390 at 60.
    constexpr double kTakeSeconds = 6.5;
    constexpr double kRateTolerance = 0.01;
    constexpr double kBitRateBand = 0.15;
    constexpr int kPace = 2; // times real time
    for (const int rate : {30, 60}) {
        for (const PictureQuality quality :
             {PictureQuality::smallerFile, PictureQuality::standard, PictureQuality::best}) {
            const PictureFormat format{kWidth, kHeight, rate, quality};
            SCOPED_TRACE(QString("%1 a second, %2").arg(rate).arg(qualityName(quality)).toStdString());
            const QString path = testenv::home() + QString("/format-%1-%2.mp4").arg(rate).arg(int(quality));
            QFile::remove(path);
            MovieWriter writer(path);
            auto video = std::make_shared<MovieWriterInput>(format);
            writer.add(video);
            ASSERT_NO_THROW(writer.startWriting());
            // The session starts at the first picture's time stamp, which is why the times read
            // back are expected to count from 0.
            writer.startSession(kT0);
            const int count = int(kTakeSeconds * rate);
            const auto began = std::chrono::steady_clock::now();
            for (int i = 0; i < count; ++i) {
                // Paced, as a screen hands pictures on, at a few times their
                // speed: faster, x264 would fall behind and take its faster
                // steps, each a new start of its rate control.
                std::this_thread::sleep_until(began + std::chrono::nanoseconds(i * kSecond / rate / kPace));
                while (!video->isReadyForMoreMediaData())
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
                // Multiplying before dividing keeps rounding from adding up: picture 30 at 30 a
                // second lies exactly 1 s after kT0, where 30 steps of 33'333'333 ns would fall 10
                // ns short.
                ASSERT_TRUE(video->append(noisePicture(kWidth, kHeight, kT0 + i * kSecond / rate, uint32_t(i))));
            }
            std::promise<void> done;
            // The callback holds a reference to the local promise, so the wait must follow in this
            // scope. Status and file are looked at only once it has fired.
            writer.finishWriting([&] { done.set_value(); });
            done.get_future().wait();
            ASSERT_EQ(writer.status(), MovieWriter::Status::completed) << writer.error().value_or(QString()).toStdString();
            ASSERT_EQ(MovieIndex::writeInPlace(path, MovieIndex::Placement::atEnd), MovieIndex::Outcome::written);

            const std::vector<double> shown = movieprobe::pictureTimes(path);
            ASSERT_EQ(int(shown.size()), count);
            // Pictures span one gap fewer than their number: 195 at 30 a second run from 0 to
            // 194/30 s, and dividing 195 by that would read as 30.15.
            const double perSecond = double(shown.size() - 1) / (shown.back() - shown.front());
            EXPECT_NEAR(perSecond, rate, rate * kRateTolerance);

            const std::vector<double> keys = movieprobe::keyFrameTimes(path);
            ASSERT_EQ(keys.size(), 4u);
            for (size_t k = 0; k < keys.size(); ++k)
                EXPECT_NEAR(keys[k], 2.0 * double(k), 1.0 / rate) << "key frame " << k;

            // Here the last picture counts with its full duration: 195 / 30 = 6.5 s.
            const double seconds = double(count) / rate;
            const double bitRate = double(videoBytes(path)) * 8 / seconds;
            const double asked = double(format.averageBitRate());
            // At 30 a second and standard quality the format asks for 4'000'000, so 3'400'000 to
            // 4'600'000 passes.
            EXPECT_NEAR(bitRate, asked, asked * kBitRateBand) << "asked for " << asked;
            QFile::remove(path);
        }
    }
}

} // namespace
