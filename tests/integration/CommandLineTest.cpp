/*
 * Runs the program's command line as separate launches and checks the exit code, standard output
 * and standard error of each. launchAlone gives a command with no instance running, and launchWith
 * gives one beside a running instance, which has to answer it. Exit code 0 means done, 1 refused
 * in the present state, and 2 a mistake in the arguments. Progress is followed through the
 * program's log and the movies in the recordings folder, both counted cumulatively within a test,
 * so both are emptied before each one.
 */
#include "integration/FixtureProcess.h"
#include "integration/MervaneProcess.h"
#include "support/ScopedEnvironmentVariable.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QRegularExpression>

#include "platform/desktop/Paths.h"

#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {

// The timeouts are upper limits for a wait, while kTakeLength is how long a take is left running
// or paused.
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
        // The tests compare absolute numbers of saved movies, so one left over from an earlier
        // test would break their counts.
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

TEST_F(CommandLineTest, WithoutADisplayALaunchSaysSoInsteadOfAborting)
{
    const testenv::ScopedEnvironmentVariable noX("DISPLAY", "");
    const testenv::ScopedEnvironmentVariable noWayland("WAYLAND_DISPLAY", "");
    // Overridden as well, since a value such as "offscreen" would let Qt start without any display
    // server.
    const testenv::ScopedEnvironmentVariable noPlatform("QT_QPA_PLATFORM", "");
    for (const QStringList& arguments : {QStringList{}, QStringList{"--start"}, QStringList{"--toggle"}}) {
        const std::optional<MervaneProcess::Launch> launch = MervaneProcess::launchAlone(arguments, kAnswerTimeout);
        ASSERT_TRUE(launch.has_value());
        EXPECT_EQ(launch->exitCode, 1) << arguments.join(' ').toStdString();
        EXPECT_EQ(launch->err, "mervane: no display to show Mervane on (DISPLAY and WAYLAND_DISPLAY are not set)\n");
    }
    // What needs no window is answered as ever.
    const std::optional<MervaneProcess::Launch> status = MervaneProcess::launchAlone({"--status"}, kAnswerTimeout);
    ASSERT_TRUE(status.has_value());
    EXPECT_EQ(status->err, "mervane: not running (--status needs the running program)\n");
}

TEST_F(CommandLineTest, AnUnknownOptionIsNamedWithTheUsageAndNothingRuns)
{
    const std::optional<MervaneProcess::Launch> launch = MervaneProcess::launchAlone({"--record"}, kAnswerTimeout);
    ASSERT_TRUE(launch.has_value());
    EXPECT_EQ(launch->exitCode, 2);
    // Only the beginning is compared, as the list of options follows; one option from that list is
    // looked for separately.
    EXPECT_TRUE(launch->err.startsWith("mervane: unknown option '--record'\n\nUsage: mervane [OPTION]\n"))
        << launch->err.toStdString();
    EXPECT_TRUE(launch->err.contains("--toggle"));
    EXPECT_EQ(launch->out, "");
}

// One command given to the running program and what it must answer: its
// exit code and what it prints (patterns, "" for nothing) on standard output
// and standard error.
struct CommandCase {
    QStringList arguments;
    int exitCode;
    QString out;
    QString err;
};

// One instance lives through the whole test, and each group of commands relies on the state the
// group before it left: idle with nothing to record, recording, paused, resumed, saved, and then a
// second take by --toggle. Reordering the groups changes the right answers.
TEST_F(CommandLineTest, EveryCommandIsAnsweredTruthfullyWithItsExitCode)
{
    // A dot does not match a line break by default, so the alternation is what lets the pattern
    // run over the many lines of the usage text.
    const QString usage = "\n\nUsage: mervane \\[OPTION\\]\n(.|\n)*";
    // Launched with no window to record: the program waits in its window.
    MervaneProcess app;
    // Commands sent before the program is up would find no instance, and a --start would then
    // launch a program of its own.
    ASSERT_TRUE(MervaneProcess::waitForLog("  launch ", kLaunchTimeout));
    auto run = [&](const std::vector<CommandCase>& cases) {
        for (const CommandCase& c : cases) {
            const QString what = c.arguments.join(' ');
            const std::optional<MervaneProcess::Launch> launch = app.launchWith(c.arguments, kAnswerTimeout);
            // A failed ASSERT leaves only this lambda, so the remaining cases of the group are
            // skipped but the test body goes on.
            ASSERT_TRUE(launch.has_value()) << what.toStdString();
            EXPECT_EQ(launch->exitCode, c.exitCode) << what.toStdString();
            EXPECT_TRUE(QRegularExpression("^" + c.out + "$").match(launch->out).hasMatch())
                << what.toStdString() << ": " << launch->out.toStdString();
            EXPECT_TRUE(QRegularExpression("^" + c.err + "$").match(launch->err).hasMatch())
                << what.toStdString() << ": " << launch->err.toStdString();
        }
    };

    // Nothing to record: a start is refused with the window's message.
    run({
        {{"--start"}, 1, "", "mervane: No open ChatGPT window on screen\\. .*\n"},
        {{"--toggle"}, 1, "", "mervane: No open ChatGPT window on screen\\. .*\n"},
        {{"--stop"}, 1, "", "mervane: not recording\n"},
        {{"--pause"}, 1, "", "mervane: not recording\n"},
        {{"--resume"}, 1, "", "mervane: not recording\n"},
        {{"--status"}, 0, "idle\n", ""},
    });
    EXPECT_EQ(app.running(), true);

    // Opened only now, because the refusals above depend on there being no ChatGPT window.
    FixtureProcess chatgpt({"--class", "ChatGPT", "--window", "640x400+60+120", "--animate"});
    ASSERT_TRUE(chatgpt.ready());
    run({{{"--start"}, 0, "", ""}});
    testenv::spin(kTakeLength);
    // After the 3 s wait the clock may read 0:02 to 0:09: the low end allows for a recording that
    // began a little late, the high end for the time the launches themselves take.
    run({
        {{"--status"}, 0, "recording 0:0[2-9]\n", ""},
        // Mistakes never reach the running program: the take goes on.
        {{"status"}, 2, "", "mervane: 'status' is no option; did you mean '--status'\\?" + usage},
        {{"stop"}, 2, "", "mervane: 'stop' is no option; did you mean '--stop'\\?" + usage},
        {{"-v"}, 2, "", "mervane: unknown option '-v'" + usage},
        {{"foo"}, 2, "", "mervane: unexpected argument 'foo'" + usage},
        {{"--record"}, 2, "", "mervane: unknown option '--record'" + usage},
        {{"--start"}, 1, "", "mervane: already recording\n"},
        {{"--resume"}, 1, "", "mervane: not paused\n"},
        {{"--pause"}, 0, "", ""},
        {{"--pause"}, 1, "", "mervane: already paused\n"},
    });
    // The exact text is kept to be demanded again after another 3 s. A clock that ran on would
    // turn, say, "paused 0:04" into "paused 0:07" and fail the comparison. It is escaped there
    // because the expected output is a pattern.
    const std::optional<MervaneProcess::Launch> paused = app.launchWith({"--status"}, kAnswerTimeout);
    ASSERT_TRUE(paused.has_value());
    EXPECT_TRUE(QRegularExpression("^paused 0:0[2-9]\n$").match(paused->out).hasMatch()) << paused->out.toStdString();
    testenv::spin(kTakeLength);
    // Paused, the elapsed time stands still.
    run({
        {{"--status"}, 0, QRegularExpression::escape(paused->out), ""},
        {{"--resume"}, 0, "", ""},
        {{"--status"}, 0, "recording 0:0[2-9]\n", ""},
    });
    EXPECT_EQ(savedMovies().size(), 0); // none of the mistakes stopped the take
    run({{{"--stop"}, 0, "", ""}});
    // The movie is counted only after the log reports it saved; the exit code of --stop is not
    // taken as a sign that saving has finished.
    ASSERT_TRUE(MervaneProcess::waitForLog("  message: Saved Mervane ", kSaveTimeout));
    EXPECT_EQ(savedMovies().size(), 1);
    run({
        {{"--status"}, 0, "idle\n", ""},
        {{"--stop"}, 1, "", "mervane: not recording\n"},
    });

    // --toggle starts, then stops and saves.
    run({{{"--toggle"}, 0, "", ""}});
    // The first take already left one such line in the log, so the second is awaited by count;
    // waiting for the text alone would be met at once by the old line.
    ASSERT_TRUE(MervaneProcess::waitForLogCount("  message: Recording ChatGPT", 2, kStartTimeout));
    testenv::spin(kTakeLength);
    run({{{"--toggle"}, 0, "", ""}});
    ASSERT_TRUE(MervaneProcess::waitForLogCount("  message: Saved Mervane ", 2, kSaveTimeout));
    EXPECT_EQ(savedMovies().size(), 2);
    EXPECT_TRUE(app.running());
    // A single launch line shows that the commands were answered by the one instance and did not
    // start another.
    EXPECT_EQ(MervaneProcess::logCount("  launch "), 1);
    // Polling the state leaves the log as it was.
    EXPECT_EQ(MervaneProcess::logCount("command --status"), 0);
}

TEST_F(CommandLineTest, StartOrToggleWithNoInstanceRunningLaunchesAndRecords)
{
    FixtureProcess chatgpt({"--class", "ChatGPT", "--window", "640x400+60+120", "--animate"});
    ASSERT_TRUE(chatgpt.ready());
    // What launches the program and starts, and what then stops the take.
    const std::pair<const char*, const char*> commands[] = {{"--start", "--stop"}, {"--toggle", "--toggle"}};
    for (const auto& [argument, stopping] : commands) {
        // Declared inside the loop, so the program ends with each pass and the next command again
        // finds no instance running.
        MervaneProcess app({argument});
        // The log and the folder keep the earlier pass's results, so the expected count is 1 in
        // the first pass and 2 in the second. Counting after the launch still gives the old
        // number, as this take is not saved until the stopping command.
        const int takes = int(savedMovies().size()) + 1;
        ASSERT_TRUE(MervaneProcess::waitForLogCount("  message: Recording ChatGPT", takes, kStartTimeout)) << argument;
        testenv::spin(kTakeLength);
        const std::optional<MervaneProcess::Launch> stop = app.launchWith({stopping}, kAnswerTimeout);
        ASSERT_TRUE(stop.has_value());
        EXPECT_EQ(stop->exitCode, 0) << argument;
        ASSERT_TRUE(MervaneProcess::waitForLogCount("  message: Saved Mervane ", takes, kSaveTimeout)) << argument;
        EXPECT_EQ(savedMovies().size(), takes);
    }
}

} // namespace
