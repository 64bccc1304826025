#include "integration/FixtureProcess.h"
#include "support/MovieProbe.h"
#include "support/TestEnvironment.h"

#include <QElapsedTimer>
#include <QProcess>

#include <gtest/gtest.h>

#include <signal.h>

#include <cstdio>

using namespace std::chrono_literals;

namespace {

// Both the raw movie and the movie written live are fragmented MP4: a take
// killed mid-way leaves a file that plays to its last fragment, which is at
// most two seconds old.
struct KilledTake {
    const char* name;
    QStringList arguments;
    int tracks;
};

void PrintTo(const KilledTake& c, std::ostream* os)
{
    *os << c.name;
}

class CaptureKill : public testing::TestWithParam<KilledTake> {};

INSTANTIATE_TEST_SUITE_P(Takes, CaptureKill,
                         testing::Values(KilledTake{"raw", {}, 3}, KilledTake{"live", {"--live"}, 2}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_P(CaptureKill, ATakeKilledMidWayLeavesAFileReadableToWithinTwoSecondsOfTheKill)
{
    FixtureProcess moving({"--class", "Moving", "--animate", "--tone", "500", "--window", "400x300+50+50"});
    ASSERT_TRUE(moving.ready());
    const QString url = testenv::home() + "/Mervane-killed-raw.mp4";
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(MERVANE_BINARY_DIR "/tests/helpers/take_until_killed", QStringList{url} + GetParam().arguments);
    ASSERT_TRUE(testenv::waitUntil([&] { return child.canReadLine() || child.state() == QProcess::NotRunning; }, 20s));
    ASSERT_EQ(child.readLine().trimmed(), "recording");
    QElapsedTimer recorded;
    recorded.start();
    testenv::spin(5s);
    ::kill(pid_t(child.processId()), SIGKILL);
    const double seconds = double(recorded.elapsed()) / 1000;
    child.waitForFinished();

    const double readable = movieprobe::readableVideoSeconds(url);
    std::printf("killed after %.2f s of recording; readable %.2f s of video, %.2f s of sound\n", seconds, readable,
                movieprobe::seconds(movieprobe::audio(url, 0)));
    EXPECT_GE(readable, seconds - 2.0);
    EXPECT_LE(readable, seconds + 0.5);
    const auto streams = movieprobe::streams(url);
    ASSERT_EQ(streams.size(), GetParam().tracks);
    for (int track = 0; track < GetParam().tracks - 1; ++track)
        EXPECT_GE(movieprobe::seconds(movieprobe::audio(url, track)), seconds - 2.0) << "track " << track;
    // The tone of the window (the whole screen's sound) is in the file.
    EXPECT_GT(movieprobe::toneLevelInBlocks(movieprobe::audio(url, 0), 500, 1.0, seconds - 2.0), 0.01);
}

} // namespace
