#include "platform/media/MovieAsset.h"
#include "platform/media/MovieIndex.h"
#include "support/MovieProbe.h"
#include "support/TestEnvironment.h"

#include <QFile>

#include <gtest/gtest.h>

#include <functional>

using platform::media::MovieAsset;

namespace {

// One sample at 48 kHz: the duration is exact, not within an AAC frame.
constexpr double kOneSampleSeconds = 1.0 / 48000;

struct Case {
    const char* name;
    const char* file;
    double seconds;
    std::function<void(const QString&, double)> make;
};

void PrintTo(const Case& c, std::ostream* os)
{
    *os << c.name;
}

class MovieAssetDurationTest : public testing::TestWithParam<Case> {};

// The AAC encoder's priming lies before zero and never counts, whichever
// FFmpeg reads the file and however the movie is laid out; asked again, the
// answer is the same.
TEST_P(MovieAssetDurationTest, IsWhereTheLatestTrackEndsOnTheMoviesTimeLine)
{
    const QString path = testenv::home() + "/" + GetParam().file;
    QFile::remove(path);
    GetParam().make(path, GetParam().seconds);
    const MovieAsset asset(path);
    EXPECT_NEAR(asset.duration().seconds(), GetParam().seconds, kOneSampleSeconds);
    EXPECT_NEAR(asset.duration().seconds(), GetParam().seconds, kOneSampleSeconds) << "asked again";
}

INSTANTIATE_TEST_SUITE_P(Files, MovieAssetDurationTest,
                         testing::Values(
                             // A raw take: fragments, pictures and two primed sound tracks.
                             Case{"fragmented", "fragmented.mp4", 3.0,
                                  [](const QString& path, double seconds) {
                                      movieprobe::makeRawMovie(path, seconds, {{440, 2}, {880, 1}});
                                  }},
                             // Only the sound, so nothing else can hide where it ends.
                             Case{"fragmentedSoundOnly", "sound.mp4", 2.5,
                                  [](const QString& path, double seconds) {
                                      movieprobe::makeRawMovie(path, seconds, {{440, 2}}, false);
                                  }},
                             // The same take given its plain index, as a save leaves it.
                             Case{"plain", "plain.mp4", 3.0,
                                  [](const QString& path, double seconds) {
                                      movieprobe::makeRawMovie(path, seconds, {{440, 2}, {880, 1}});
                                      ASSERT_EQ(platform::media::MovieIndex::writeInPlace(
                                                    path, platform::media::MovieIndex::Placement::atEnd),
                                                platform::media::MovieIndex::Outcome::written);
                                  }},
                             // An announcement: plain samples, nothing primed.
                             Case{"announcement", "announcement.caf", 0.5,
                                  [](const QString& path, double seconds) {
                                      movieprobe::makeToneCaf(path, 1000, seconds);
                                  }}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
