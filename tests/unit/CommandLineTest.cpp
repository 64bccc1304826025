#include "platform/desktop/LaunchOptions.h"
#include "platform/desktop/SingleInstance.h"
#include "recorder/Recorder.h"
#include "support/RecorderReports.h"
#include "support/TestEnvironment.h"
#include "ui/CommandAnswers.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <future>

using namespace std::chrono_literals;
using platform::InstanceAnswer;
using platform::InstanceCommand;
using platform::LaunchOptions;
using Action = LaunchOptions::Action;
using State = Recorder::State;

namespace {

struct OptionsCase {
    const char* what;
    QStringList arguments;
    Action action;
    std::optional<InstanceCommand> command;
    QString error;
};

void PrintTo(const OptionsCase& c, std::ostream* os) { *os << c.what; }

class LaunchOptionsTable : public testing::TestWithParam<OptionsCase> {};

TEST_P(LaunchOptionsTable, ReadsWhatTheLaunchAsks)
{
    const OptionsCase& c = GetParam();
    const LaunchOptions options = LaunchOptions::parse(c.arguments);
    EXPECT_EQ(options.action, c.action);
    EXPECT_EQ(options.command, c.command);
    EXPECT_EQ(options.error, c.error);
}

INSTANTIATE_TEST_SUITE_P(
    Table, LaunchOptionsTable,
    testing::Values(
        OptionsCase{"nothing launches or reopens", {}, Action::run, std::nullopt, {}},
        OptionsCase{"toggle", {"--toggle"}, Action::run, InstanceCommand::toggle, {}},
        OptionsCase{"start", {"--start"}, Action::run, InstanceCommand::start, {}},
        OptionsCase{"stop", {"--stop"}, Action::run, InstanceCommand::stop, {}},
        OptionsCase{"pause", {"--pause"}, Action::run, InstanceCommand::pause, {}},
        OptionsCase{"resume", {"--resume"}, Action::run, InstanceCommand::resume, {}},
        OptionsCase{"status", {"--status"}, Action::run, InstanceCommand::status, {}},
        OptionsCase{"the same command twice is once", {"--stop", "--stop"}, Action::run, InstanceCommand::stop, {}},
        OptionsCase{"Qt's options and their values pass",
                    {"-platform", "xcb", "--status", "-display", ":3"},
                    Action::run,
                    InstanceCommand::status,
                    {}},
        OptionsCase{"help wins over a command", {"--start", "--help"}, Action::help, std::nullopt, {}},
        OptionsCase{"short help", {"-h"}, Action::help, std::nullopt, {}},
        OptionsCase{"version", {"--version"}, Action::version, std::nullopt, {}},
        OptionsCase{"an unknown option",
                    {"--record"},
                    Action::usageError,
                    std::nullopt,
                    "mervane: unknown option '--record'"},
        OptionsCase{"a command in one dash is no command",
                    {"--status", "---stop"},
                    Action::usageError,
                    std::nullopt,
                    "mervane: unknown option '---stop'"},
        OptionsCase{"two commands",
                    {"--start", "--stop"},
                    Action::usageError,
                    std::nullopt,
                    "mervane: '--start' and '--stop' cannot be given together"}),
    [](const testing::TestParamInfo<OptionsCase>& info) { return testenv::caseName(info.param.what); });

TEST(InstanceAnswerLine, CarriesTheAnswerOnOneLine)
{
    const InstanceAnswer answers[] = {{true, {}}, {true, "recording 1:02:03"}, {false, "not running"}};
    for (const InstanceAnswer& a : answers) {
        const QByteArray line = platform::answerLine(a);
        EXPECT_TRUE(line.endsWith('\n'));
        EXPECT_EQ(line.count('\n'), 1);
        EXPECT_EQ(platform::answerFromLine(line), a) << line.constData();
    }
    // A text of several lines arrives as one.
    EXPECT_EQ(platform::answerFromLine(platform::answerLine({false, "one\ntwo"})), (InstanceAnswer{false, "one two"}));
    EXPECT_EQ(platform::answerFromLine("reopen\n"), std::nullopt);
    EXPECT_EQ(platform::answerFromLine("okay\n"), std::nullopt);
}

// A later launch is another process; another thread stands in for it here,
// while this one runs the first instance's event loop.
template <typename F> auto fromLaterLaunch(F work)
{
    auto later = std::async(std::launch::async, std::move(work));
    EXPECT_TRUE(testenv::waitUntil([&] { return later.wait_for(0ms) == std::future_status::ready; }, 10s));
    return later.get();
}

TEST(SingleInstanceCommands, AreAnsweredByTheHandlerAndReopenStaysAsItWas)
{
    QTemporaryDir dir;
    const QString path = dir.path() + "/instance.socket";
    platform::SingleInstance first(path);
    ASSERT_TRUE(first.claim());

    // Before the program has launched there is no one to do the command.
    const auto early = fromLaterLaunch([&] { return platform::SingleInstance(path).send(InstanceCommand::start, 5s); });
    ASSERT_TRUE(early.has_value());
    EXPECT_FALSE(early->done);
    EXPECT_FALSE(early->text.isEmpty());

    QList<InstanceCommand> heard;
    first.setCommandHandler([&](InstanceCommand c) {
        heard << c;
        return c == InstanceCommand::status ? InstanceAnswer{true, "recording 0:12"} : InstanceAnswer{false, "no"};
    });
    int reopens = 0;
    QObject::connect(&first, &platform::SingleInstance::reopenRequested, [&](const QString&) { ++reopens; });

    EXPECT_EQ(fromLaterLaunch([&] { return platform::SingleInstance(path).send(InstanceCommand::status, 5s); }),
              (InstanceAnswer{true, "recording 0:12"}));
    EXPECT_EQ(fromLaterLaunch([&] { return platform::SingleInstance(path).send(InstanceCommand::pause, 5s); }),
              (InstanceAnswer{false, "no"}));
    EXPECT_TRUE(fromLaterLaunch([&] { return platform::SingleInstance(path).forwardReopen(5s); }));
    EXPECT_EQ(heard, (QList<InstanceCommand>{InstanceCommand::status, InstanceCommand::pause}));
    EXPECT_EQ(reopens, 1);
}

TEST(SingleInstanceCommands, FindWhetherAnotherRunsWithoutTakingItsPlace)
{
    QTemporaryDir dir;
    const QString path = dir.path() + "/instance.socket";
    EXPECT_FALSE(fromLaterLaunch([&] { return platform::SingleInstance(path).anotherRuns(); }));
    // The look left the lock free: a launch after it still claims.
    platform::SingleInstance first(path);
    ASSERT_TRUE(first.claim());
    EXPECT_TRUE(fromLaterLaunch([&] { return platform::SingleInstance(path).anotherRuns(); }));
    EXPECT_EQ(fromLaterLaunch([&] { return platform::SingleInstance(dir.path() + "/none.socket").send(
                                        InstanceCommand::status, 300ms); }),
              std::nullopt);
}

struct AnswerCase {
    const char* what;
    State state;
    InstanceCommand command;
    bool done;
    QString text;
    bool paused = false; // the take is paused
};

void PrintTo(const AnswerCase& c, std::ostream* os) { *os << c.what; }

class CommandAnswersTable : public testing::TestWithParam<AnswerCase> {
protected:
    void SetUp() override
    {
        testenv::clearSettings();
        testenv::clearLog();
    }
};

TEST_P(CommandAnswersTable, SayWhatTheRecorderDoes)
{
    const AnswerCase& c = GetParam();
    Recorder rec({});
    reports(rec).setState(c.state);
    reports(rec).setElapsed(72.6);
    reports(rec).setPaused(c.paused);
    EXPECT_EQ(CommandAnswers::answer(&rec, c.command), (InstanceAnswer{c.done, c.text}));
}

INSTANTIATE_TEST_SUITE_P(
    Table, CommandAnswersTable,
    testing::Values(
        AnswerCase{"status idle", State::idle, InstanceCommand::status, true, "idle"},
        AnswerCase{"status starting", State::starting, InstanceCommand::status, true, "starting"},
        AnswerCase{"status recording", State::recording, InstanceCommand::status, true, "recording 1:12"},
        AnswerCase{"status saving", State::saving, InstanceCommand::status, true, "saving 1:12"},
        AnswerCase{"start while recording", State::recording, InstanceCommand::start, true, "already recording"},
        AnswerCase{"start while saving", State::saving, InstanceCommand::start, false,
                   "Mervane is still saving the last recording"},
        AnswerCase{"stop while idle", State::idle, InstanceCommand::stop, true, "not recording"},
        AnswerCase{"stop while starting", State::starting, InstanceCommand::stop, false,
                   "the recording is still starting"},
        AnswerCase{"toggle while saving", State::saving, InstanceCommand::toggle, false,
                   "Mervane is still saving the last recording"},
        AnswerCase{"status paused", State::recording, InstanceCommand::status, true, "paused 1:12", true},
        AnswerCase{"pause while paused", State::recording, InstanceCommand::pause, true, "already paused", true},
        AnswerCase{"resume while recording", State::recording, InstanceCommand::resume, true, "not paused"},
        AnswerCase{"pause while idle", State::idle, InstanceCommand::pause, false, "not recording"},
        AnswerCase{"resume while saving", State::saving, InstanceCommand::resume, false, "not recording"},
        AnswerCase{"pause while starting", State::starting, InstanceCommand::pause, false,
                   "the recording is still starting"}),
    [](const testing::TestParamInfo<AnswerCase>& info) { return testenv::caseName(info.param.what); });

TEST(CommandAnswers, StartAndToggleWhileIdleStartATake)
{
    testenv::clearSettings();
    for (const InstanceCommand command : {InstanceCommand::start, InstanceCommand::toggle}) {
        Recorder rec({});
        EXPECT_EQ(CommandAnswers::answer(&rec, command), (InstanceAnswer{true, {}}));
        // Without a screen the start fails, and says so, as from the window.
        EXPECT_TRUE(testenv::waitUntil([&] { return rec.state() == State::idle && rec.message(); }, 5s));
        EXPECT_TRUE(rec.message()->startsWith("Mervane cannot read the screen"));
    }
}

TEST(CommandAnswers, AreRefusedWhileTheProgramLaunches)
{
    const InstanceAnswer answer = CommandAnswers::answer(nullptr, InstanceCommand::status);
    EXPECT_FALSE(answer.done);
    EXPECT_EQ(answer.text, "Mervane is still launching; try again in a moment");
}

} // namespace
