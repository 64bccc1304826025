#include "integration/FixtureProcess.h"
#include "integration/MervaneProcess.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QRegularExpression>

#include "platform/desktop/Paths.h"

#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {

constexpr auto kAnswerTimeout = 15s;
constexpr auto kLaunchTimeout = 15s;
constexpr auto kStartTimeout = 20s;
constexpr auto kSaveTimeout = 60s;
constexpr auto kTakeLength = 3s;

class CommandLineTest : public testing::Test {
protected:
    void SetUp() override
    {
        testenv::clearLog();
        QDir(platform::Paths::recordingsFolder()).removeRecursively();
    }
};

TEST_F(CommandLineTest, WithNoInstanceRunningTheCommandsThatNeedOneFail)
{
    const struct {
        const char* argument;
        int exitCode;
        const char* said; // on standard error
    } cases[] = {
        {"--status", 1, "mervane: not running (--status needs the running program)\n"},
        {"--stop", 1, "mervane: not running (--stop needs the running program)\n"},
        {"--pause", 1, "mervane: not running (--pause needs the running program)\n"},
        {"--resume", 1, "mervane: not running (--resume needs the running program)\n"},
    };
    for (const auto& c : cases) {
        const std::optional<MervaneProcess::Launch> launch = MervaneProcess::launchAlone({c.argument}, kAnswerTimeout);
        ASSERT_TRUE(launch.has_value()) << c.argument;
        EXPECT_EQ(launch->exitCode, c.exitCode) << c.argument;
        EXPECT_EQ(launch->err, c.said);
        EXPECT_EQ(launch->out, "");
    }
    // No program was launched by any of them.
    EXPECT_TRUE(testenv::logLines().filter("  launch ").isEmpty());
}

TEST_F(CommandLineTest, AnUnknownOptionIsNamedWithTheUsageAndNothingRuns)
{
    const std::optional<MervaneProcess::Launch> launch = MervaneProcess::launchAlone({"--record"}, kAnswerTimeout);
    ASSERT_TRUE(launch.has_value());
    EXPECT_EQ(launch->exitCode, 2);
    EXPECT_TRUE(launch->err.startsWith("mervane: unknown option '--record'\n\nUsage: mervane [OPTION]\n"))
        << launch->err.toStdString();
    EXPECT_TRUE(launch->err.contains("--toggle"));
    EXPECT_EQ(launch->out, "");
}

TEST_F(CommandLineTest, EveryVerbDrivesTheRunningProgram)
{
    FixtureProcess chatgpt({"--class", "ChatGPT", "--window", "640x400+60+120", "--animate"});
    ASSERT_TRUE(chatgpt.ready());
    // --start with none running launches the program and starts a take.
    MervaneProcess app({"--start"});
    ASSERT_TRUE(MervaneProcess::waitForLog("  message: Recording ChatGPT", kStartTimeout));
    testenv::spin(kTakeLength);

    auto run = [&](const char* argument) {
        std::optional<MervaneProcess::Launch> launch = app.launchWith({argument}, kAnswerTimeout);
        EXPECT_TRUE(launch.has_value()) << argument;
        return launch.value_or(MervaneProcess::Launch{});
    };
    MervaneProcess::Launch status = run("--status");
    EXPECT_EQ(status.exitCode, 0);
    EXPECT_TRUE(QRegularExpression("^recording 0:0[2-9]\n$").match(status.out).hasMatch()) << status.out.toStdString();

    // A second start changes nothing.
    const MervaneProcess::Launch again = run("--start");
    EXPECT_EQ(again.exitCode, 0);
    EXPECT_EQ(again.out, "already recording\n");

    // Paused, the elapsed time stands still; asking twice changes nothing.
    EXPECT_EQ(run("--pause").exitCode, 0);
    EXPECT_EQ(run("--pause").out, "already paused\n");
    const MervaneProcess::Launch paused = run("--status");
    testenv::spin(kTakeLength);
    EXPECT_TRUE(QRegularExpression("^paused 0:0[2-9]\n$").match(paused.out).hasMatch()) << paused.out.toStdString();
    EXPECT_EQ(run("--status").out, paused.out);
    EXPECT_EQ(run("--resume").exitCode, 0);
    EXPECT_EQ(run("--resume").out, "not paused\n");
    EXPECT_TRUE(run("--status").out.startsWith("recording "));

    const MervaneProcess::Launch stop = run("--stop");
    EXPECT_EQ(stop.exitCode, 0);
    ASSERT_TRUE(MervaneProcess::waitForLog("  message: Saved Mervane ", kSaveTimeout));
    EXPECT_EQ(savedMovies().size(), 1);
    status = run("--status");
    EXPECT_EQ(status.exitCode, 0);
    EXPECT_EQ(status.out, "idle\n");
    EXPECT_EQ(run("--stop").out, "not recording\n");
    for (const char* argument : {"--pause", "--resume"}) {
        const MervaneProcess::Launch refused = run(argument);
        EXPECT_EQ(refused.exitCode, 1) << argument;
        EXPECT_EQ(refused.err, "mervane: not recording\n") << argument;
    }

    // --toggle starts, then stops and saves.
    EXPECT_EQ(run("--toggle").exitCode, 0);
    ASSERT_TRUE(MervaneProcess::waitForLogCount("  message: Recording ChatGPT", 2, kStartTimeout));
    testenv::spin(kTakeLength);
    EXPECT_EQ(run("--toggle").exitCode, 0);
    ASSERT_TRUE(MervaneProcess::waitForLogCount("  message: Saved Mervane ", 2, kSaveTimeout));
    EXPECT_EQ(savedMovies().size(), 2);
    EXPECT_TRUE(app.running());
    EXPECT_EQ(MervaneProcess::logCount("  launch "), 1);
}

TEST_F(CommandLineTest, ToggleWithNoInstanceRunningLaunchesAndRecords)
{
    FixtureProcess chatgpt({"--class", "ChatGPT", "--window", "640x400+60+120", "--animate"});
    ASSERT_TRUE(chatgpt.ready());
    MervaneProcess app({"--toggle"});
    ASSERT_TRUE(MervaneProcess::waitForLog("  message: Recording ChatGPT", kStartTimeout));
    testenv::spin(kTakeLength);
    const std::optional<MervaneProcess::Launch> stop = app.launchWith({"--toggle"}, kAnswerTimeout);
    ASSERT_TRUE(stop.has_value());
    EXPECT_EQ(stop->exitCode, 0);
    ASSERT_TRUE(MervaneProcess::waitForLog("  message: Saved Mervane ", kSaveTimeout));
    EXPECT_EQ(savedMovies().size(), 1);
}

} // namespace
