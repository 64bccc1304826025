// Picture and sound in step over a whole take: a fixture "ChatGPT" window
// turns white exactly while its own 1 kHz beep is heard, and the saved movie
// and its tracks file must show each flash with its beep, from the first to
// the last, against the real X server, PulseAudio and FFmpeg of the session.

#include "FixtureProcess.h"

#include "platform/core/Log.h"
#include "platform/desktop/Paths.h"
#include "recorder/Recorder.h"
#include "recorder/RecordingNames.h"
#include "support/FlashBeepOffsets.h"
#include "support/Pactl.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using namespace std::chrono_literals;

namespace {

constexpr double kTakeSeconds = 65;
constexpr int kBeepEveryMs = 2500;
// One picture at 30 per second.
constexpr double kFrameMs = 1000.0 / 30;
// The session's microphone plays a sine; it is muted, as a quiet room would be.
const QString kMicrophone = "test-mic";

struct SyncCase {
    const char* name;
    bool moving; // a small square moves at every tick, besides the flashes
};

void PrintTo(const SyncCase& c, std::ostream* os)
{
    *os << c.name;
}

class FlashBeepSyncTest : public testing::TestWithParam<SyncCase> {
protected:
    void SetUp() override
    {
        platform::Paths::createApplicationFolders();
        QFile::remove(Log::url());
        QDir(platform::Paths::recordingsFolder()).removeRecursively();
        testenv::clearSettings();
        ASSERT_TRUE(testenv::pactl({"set-source-mute", kMicrophone, "1"}));
        rec = std::make_unique<Recorder>(platform::linuxServices());
    }

    void TearDown() override
    {
        rec.reset();
        testenv::pactl({"set-source-mute", kMicrophone, "0"});
    }

    void record(double seconds)
    {
        rec->toggle();
        ASSERT_TRUE(testenv::waitUntil([&] { return rec->state() == Recorder::State::recording; }, 30s))
            << rec->message().value_or("").toStdString();
        ASSERT_TRUE(testenv::waitUntil([&] { return rec->elapsed() >= seconds; }, 120s));
        rec->toggle();
        ASSERT_TRUE(testenv::waitUntil([&] { return rec->state() == Recorder::State::idle; }, 120s));
    }

    // Every beep within a picture of its flash, and all of them within a
    // picture of one another: no stretch of the take is off, and no jump.
    static void expectInStep(const flashbeep::Measurement& m, const char* file)
    {
        SCOPED_TRACE(file);
        std::printf("%s: %s\n%s", file, qPrintable(m.summary()), qPrintable(m.pairsListing()));
        const int expected = int(kTakeSeconds * 1000 / kBeepEveryMs) - 2;
        EXPECT_GE(int(m.pairs.size()), expected) << m.summary().toStdString();
        EXPECT_EQ(m.unpairedFlashes, 0) << m.summary().toStdString();
        for (const flashbeep::Pair& p : m.pairs)
            EXPECT_LE(std::abs(p.offsetMs()), kFrameMs) << "flash at " << p.flashSeconds << " s";
        const std::vector<double> offsets = m.offsetsMs();
        if (offsets.empty())
            return;
        const auto [low, high] = std::minmax_element(offsets.begin(), offsets.end());
        EXPECT_LE(*high - *low, kFrameMs) << m.summary().toStdString();
    }

    std::unique_ptr<Recorder> rec;
};

INSTANTIATE_TEST_SUITE_P(Windows, FlashBeepSyncTest,
                         testing::Values(SyncCase{"still between flashes", false},
                                         SyncCase{"a square moving at every tick", true}),
                         [](const auto& info) { return testenv::caseName(info.param.name); });

TEST_P(FlashBeepSyncTest, EveryBeepIsHeardWithItsFlashFromTheFirstToTheLast)
{
    QStringList args{"--class", "ChatGPT", "--beep-every", QString::number(kBeepEveryMs), "--window", "640x480"};
    if (GetParam().moving)
        args << "--animate";
    FixtureProcess app(args);
    ASSERT_TRUE(app.ready());
    rec->setSourceID("ChatGPT");
    rec->setKeepTracks(true);

    record(kTakeSeconds);

    ASSERT_TRUE(rec->lastFile());
    const QString movie = *rec->lastFile();
    // The movie's one sound track is the live sum; the tracks file has the
    // application's sound alone, as it was captured.
    expectInStep(flashbeep::measure(movie, 0), "movie");
    expectInStep(flashbeep::measure(RecordingNames::tracksPath(movie), 0), "tracks file");
}

} // namespace
