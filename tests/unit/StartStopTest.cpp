#include "platform/core/Log.h"
#include "platform/desktop/Paths.h"
#include "recorder/Recorder.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {

QStringList logLines()
{
    Log::flush();
    return testenv::readFile(Log::url()).split('\n', Qt::SkipEmptyParts);
}

class StartStopTest : public testing::Test {
protected:
    void SetUp() override
    {
        QDir().mkpath(platform::Paths::logsFolder());
        QFile::remove(Log::url());
    }
};

TEST_F(StartStopTest, WithoutScreenAccessTheStartFailsWithTheScreenRecordingTexts)
{
    Recorder rec({});
    rec.toggle();
    ASSERT_TRUE(testenv::waitUntil([&] { return rec.state() == Recorder::State::idle && rec.message(); }, 5s));
    EXPECT_EQ(*rec.message(), "Turn on Mervane in System Settings → Privacy & Security → Screen & System Audio "
                              "Recording. Then quit and reopen Mervane.");
    const QStringList lines = logLines();
    EXPECT_EQ(lines.filter("  start: source=ChatGPT mic=auto screenAccess=false micAccess=3").size(), 1);
    EXPECT_EQ(lines.filter("  screen capture access error: ").size(), 1);
}

TEST_F(StartStopTest, StopWhileIdleChangesNothing)
{
    Recorder rec({});
    logLines();
    QFile::remove(Log::url());
    QCoro::waitFor(rec.stop());
    QCoro::waitFor(rec.stop(QString("note")));
    EXPECT_EQ(rec.state(), Recorder::State::idle);
    EXPECT_EQ(rec.message(), std::nullopt);
    EXPECT_TRUE(logLines().filter("stop after").isEmpty());
}

struct NameCase {
    QStringList existing;
    const char* expected;
};

void PrintTo(const NameCase& c, std::ostream* os) { *os << c.existing.join(" | ").toStdString(); }

class FreeMovieNameTest : public testing::TestWithParam<NameCase> {};

TEST_P(FreeMovieNameTest, NeverReusesAnExistingName)
{
    const QString folder = testenv::home() + "/names";
    QDir(folder).removeRecursively();
    QDir().mkpath(folder);
    for (const QString& name : GetParam().existing) {
        QFile f(folder + "/" + name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    EXPECT_EQ(Recorder::freeMovieName(folder, "2025-01-31 at 14.05.09"), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Table, FreeMovieNameTest,
    testing::Values(NameCase{{}, "Mervane 2025-01-31 at 14.05.09.mp4"},
                    NameCase{{"Mervane 2025-01-31 at 14.05.09.mp4"}, "Mervane 2025-01-31 at 14.05.09 2.mp4"},
                    NameCase{{"Mervane 2025-01-31 at 14.05.09.tracks.mp4"}, "Mervane 2025-01-31 at 14.05.09 2.mp4"},
                    NameCase{{"Mervane 2025-01-31 at 14.05.09.mp4", "Mervane 2025-01-31 at 14.05.09 2.mp4",
                              "Mervane 2025-01-31 at 14.05.09 3.tracks.mp4"},
                             "Mervane 2025-01-31 at 14.05.09 4.mp4"},
                    NameCase{{"Mervane 2025-01-31 at 14.05.10.mp4"}, "Mervane 2025-01-31 at 14.05.09.mp4"}));

} // namespace
