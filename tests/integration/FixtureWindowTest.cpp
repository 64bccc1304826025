// The fixture program stands in for "ChatGPT" in later tests; these check that
// it does what its header promises, so those tests can rely on it.

#include "integration/FixtureProcess.h"
#include "support/TestEnvironment.h"

#include <QProcess>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

using namespace std::chrono_literals;

namespace {

// Records `seconds` of the default sink's monitor as 48 kHz mono 16-bit samples.
std::vector<int16_t> recordSpeakers(double seconds)
{
    QProcess parec;
    parec.start("parec", {"--device=speakers.monitor", "--raw", "--format=s16le", "--rate=48000", "--channels=1",
                          "--latency-msec=20"});
    const qint64 wanted = qint64(seconds * 48000) * 2;
    QByteArray bytes;
    testenv::waitUntil(
        [&] {
            bytes += parec.readAllStandardOutput();
            return bytes.size() >= wanted;
        },
        10s);
    parec.kill();
    parec.waitForFinished(3000);
    std::vector<int16_t> samples(size_t(std::min<qint64>(bytes.size(), wanted) / 2));
    std::memcpy(samples.data(), bytes.constData(), samples.size() * 2);
    return samples;
}

} // namespace

TEST(FixtureWindow, PlaysItsToneOnItsOwnStream)
{
    FixtureProcess app({"--class", "ChatGPT", "--tone", "440", "--window", "300x200+100+100"});
    ASSERT_TRUE(app.ready());

    QProcess pactl;
    pactl.start("pactl", {"list", "sink-inputs"});
    ASSERT_TRUE(pactl.waitForFinished(5000));
    const QString inputs = QString::fromUtf8(pactl.readAllStandardOutput());
    EXPECT_TRUE(inputs.contains(QString("application.process.id = \"%1\"").arg(app.pid())));
    EXPECT_TRUE(inputs.contains("application.name = \"ChatGPT\""));

    testenv::spin(300ms); // past the stream's start
    const std::vector<int16_t> samples = recordSpeakers(1.0);
    ASSERT_GE(samples.size(), 40000u);
    int crossings = 0;
    int peak = 0;
    for (size_t i = 1; i < samples.size(); ++i) {
        crossings += (samples[i - 1] < 0) != (samples[i] < 0);
        peak = std::max(peak, std::abs(int(samples[i])));
    }
    const double hz = crossings / 2.0 / (double(samples.size()) / 48000);
    EXPECT_NEAR(hz, 440, 10);
    EXPECT_GT(peak, 8000); // amplitude 0.5 of full scale, give or take
}
