/*
 * Follows a command given on the command line through its stages. Launch arguments become an
 * action, a command or an error text; a command with its deadline then crosses a local socket as
 * one line of text, and the answer comes back the same way. In the socket tests the first instance
 * claims a path and runs its event loop on the test's thread, while the sender blocks on another
 * thread. The last tests skip the socket and hand commands straight to the code that answers from
 * the recorder's state. Tables cover the many small cases, and single tests cover order, deadlines
 * and logging.
 */
#include "platform/desktop/LaunchOptions.h"
#include "platform/desktop/SingleInstance.h"
#include "recorder/Recorder.h"
#include "support/RecorderReports.h"
#include "support/TestEnvironment.h"
#include "ui/CommandAnswers.h"

#include <QLocalSocket>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <future>

using namespace std::chrono_literals;
using platform::InstanceAnswer;
using platform::InstanceCommand;
using platform::LaunchOptions;
using Action = LaunchOptions::Action;
using State = Recorder::State;

namespace {

// One row: the arguments and what parsing must make of them. In the rows below, command is empty
// whenever the action is not run, even if a valid command came first, and error is filled only for
// usageError.
struct OptionsCase {
    const char* what;
    QStringList arguments;
    Action action;
    std::optional<InstanceCommand> command;
    QString error;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the same namespace as the
// struct. A failing row is then printed by its name instead of as raw bytes.
void PrintTo(const OptionsCase& c, std::ostream* os) { *os << c.what; }

class LaunchOptionsTable : public testing::TestWithParam<OptionsCase> {};

TEST_P(LaunchOptionsTable, ReadsWhatTheLaunchAsks)
{
    const OptionsCase& c = GetParam();
    const LaunchOptions options = LaunchOptions::parse(c.arguments);
    // All three fields are compared in every row, so a usage error that still carried a command
    // would fail here.
    EXPECT_EQ(options.action, c.action);
    EXPECT_EQ(options.command, c.command);
    EXPECT_EQ(options.error, c.error);
}

// GoogleTest needs test names to be unique within a suite, so no two rows may share their text.
// Qt's options take the next argument as their value: in "-platform xcb --status" the word xcb is
// skipped, where alone it would be an unexpected argument, and in "--status -platform" nothing is
// left to take, which is an error.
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
        OptionsCase{"a command without its dashes is named",
                    {"status"},
                    Action::usageError,
                    std::nullopt,
                    "mervane: 'status' is no option; did you mean '--status'?"},
        OptionsCase{"a word is no argument", {"foo"}, Action::usageError, std::nullopt,
                    "mervane: unexpected argument 'foo'"},
        OptionsCase{"a single dash that is not Qt's", {"-v"}, Action::usageError, std::nullopt,
                    "mervane: unknown option '-v'"},
        OptionsCase{"a word after a command", {"--stop", "now"}, Action::usageError, std::nullopt,
                    "mervane: unexpected argument 'now'"},
        OptionsCase{"Qt's option without its value", {"--status", "-platform"}, Action::usageError, std::nullopt,
                    "mervane: option '-platform' needs a value"},
        OptionsCase{"two commands",
                    {"--start", "--stop"},
                    Action::usageError,
                    std::nullopt,
                    "mervane: '--start' and '--stop' cannot be given together"}),
    [](const testing::TestParamInfo<OptionsCase>& info) { return testenv::caseName(info.param.what); });

TEST(InstanceAnswerLine, CarriesTheAnswerOnOneLine)
{
    // A success with no text, a success with text and a refusal: the empty text must survive the
    // round trip too.
    const InstanceAnswer answers[] = {{true, {}}, {true, "recording 1:02:03"}, {false, "not running"}};
    for (const InstanceAnswer& a : answers) {
        const QByteArray line = platform::answerLine(a);
        // The newline marks the end of the message for the reader, so it has to be there, and a
        // second one would split the answer in two.
        EXPECT_TRUE(line.endsWith('\n'));
        EXPECT_EQ(line.count('\n'), 1);
        EXPECT_EQ(platform::answerFromLine(line), a) << line.constData();
    }
    // A text of several lines arrives as one.
    EXPECT_EQ(platform::answerFromLine(platform::answerLine({false, "one\ntwo"})), (InstanceAnswer{false, "one two"}));
    // A line that is no answer gives nullopt instead of a refusal, so the sender can tell a reply
    // it cannot read from a real no.
    EXPECT_EQ(platform::answerFromLine("reopen\n"), std::nullopt);
    EXPECT_EQ(platform::answerFromLine("okay\n"), std::nullopt);
}

TEST(InstanceRequestLine, CarriesTheCommandAndTheSendersDeadline)
{
    // Read once and passed to each parse, so the results do not depend on how long the test takes.
    const platform::InstanceClock::time_point now = platform::InstanceClock::now();
    // The deadline is cut to whole milliseconds before it is sent, so the equality check below
    // does not rest on finer clock ticks surviving the text.
    const platform::InstanceRequest request{InstanceCommand::stop,
                                            std::chrono::time_point_cast<std::chrono::milliseconds>(now + 5s)};
    const QByteArray line = platform::requestLine(request);
    EXPECT_TRUE(line.startsWith("stop "));
    EXPECT_EQ(platform::requestFromLine(line, now), request);
    // A word alone, from an older launch, waits as such a launch did.
    EXPECT_EQ(platform::requestFromLine("status\n", now),
              (platform::InstanceRequest{InstanceCommand::status, now + platform::kBareRequestWait}));
    // A deadline that is no number, a negative one, a word too many, an unknown command and a
    // blank line. Each is rejected whole: "stop soon" does not fall back to the wait that a bare
    // "stop" would get.
    for (const QByteArray bad : {"stop soon\n", "stop -5\n", "stop 1 2\n", "halt 5\n", "\n"})
        EXPECT_EQ(platform::requestFromLine(bad, now), std::nullopt) << bad.constData();
}

// A later launch is another process; another thread stands in for it here,
// while this one runs the first instance's event loop.
template <typename F> auto fromLaterLaunch(F work)
{
    // The launch::async policy matters: a deferred task would run only inside get(), on this
    // thread, and the wait below would never see it ready.
    auto later = std::async(std::launch::async, std::move(work));
    // Ten seconds outlasts the 5 s that senders wait. This is an EXPECT because ASSERT returns
    // without a value, which does not compile in a function that returns one; get() then still
    // blocks until the work ends, so what the lambda captured by reference stays alive.
    EXPECT_TRUE(testenv::waitUntil([&] { return later.wait_for(0ms) == std::future_status::ready; }, 10s));
    return later.get();
}

TEST(SingleInstanceCommands, AreAnsweredByTheHandlerAndReopenStaysAsItWas)
{
    // Each test has a directory of its own, so its socket cannot meet another test's or a running
    // program's. It is declared before the instance and so is removed after it.
    QTemporaryDir dir;
    const QString path = dir.path() + "/instance.socket";
    platform::SingleInstance first(path);
    ASSERT_TRUE(first.claim());

    // Before the program has launched there is no one to do the command.
    const auto early = fromLaterLaunch([&] { return platform::SingleInstance(path).send(InstanceCommand::start, 5s); });
    // A value means that the first instance replied, although no handler is set yet. The reply has
    // to be a refusal with some text; its wording is left open.
    ASSERT_TRUE(early.has_value());
    EXPECT_FALSE(early->done);
    EXPECT_FALSE(early->text.isEmpty());

    QList<InstanceCommand> heard;
    // The handler answers every command twice. The checks below expect the first answer, so a
    // reply must ignore whatever is sent after it.
    first.setCommandHandler([&](InstanceCommand c, const platform::InstanceReply& reply) {
        heard << c;
        reply.send(c == InstanceCommand::status ? InstanceAnswer{true, "recording 0:12"} : InstanceAnswer{false, "no"});
        reply.send({true, "a second answer goes nowhere"});
    });
    int reopens = 0;
    // Reopen requests come by this signal and not through the command handler; the two records are
    // kept apart to show that neither path leaks into the other.
    QObject::connect(&first, &platform::SingleInstance::reopenRequested, [&](const QString&) { ++reopens; });

    EXPECT_EQ(fromLaterLaunch([&] { return platform::SingleInstance(path).send(InstanceCommand::status, 5s); }),
              (InstanceAnswer{true, "recording 0:12"}));
    EXPECT_EQ(fromLaterLaunch([&] { return platform::SingleInstance(path).send(InstanceCommand::pause, 5s); }),
              (InstanceAnswer{false, "no"}));
    EXPECT_TRUE(fromLaterLaunch([&] { return platform::SingleInstance(path).forwardReopen(5s); }));
    // The start sent before the handler was set is missing here: a refused command is not kept and
    // replayed later.
    EXPECT_EQ(heard, (QList<InstanceCommand>{InstanceCommand::status, InstanceCommand::pause}));
    EXPECT_EQ(reopens, 1);
}

TEST(SingleInstanceCommands, AreAnsweredLaterWithinTheSendersTime)
{
    QTemporaryDir dir;
    const QString path = dir.path() + "/instance.socket";
    platform::SingleInstance first(path);
    ASSERT_TRUE(first.claim());
    std::chrono::milliseconds given{};
    first.setCommandHandler([&](InstanceCommand, const platform::InstanceReply& reply) {
        // Read as the command arrives, before the delay, so it shows the time the handler was
        // given and not what remained at the answer.
        given = reply.timeLeft();
        // The reply is captured by copy because the timer fires after the handler has returned,
        // when the reference may no longer be valid. The copy can still answer the waiting sender.
        QTimer::singleShot(300ms, [reply] { reply.send({true, "later"}); });
    });
    EXPECT_EQ(fromLaterLaunch([&] { return platform::SingleInstance(path).send(InstanceCommand::start, 5s); }),
              (InstanceAnswer{true, "later"}));
    // The handler is told to answer a little before the sender stops waiting.
    EXPECT_GT(given, 3s);
    // The upper bound shows that some time was held back for the answer's way home; the lower one
    // is loose, so a slow machine does not fail the test.
    EXPECT_LT(given, 5s);
}

TEST(SingleInstanceCommands, OneArrivingAfterItsSenderStoppedWaitingIsNotCarriedOut)
{
    QTemporaryDir dir;
    const QString path = dir.path() + "/instance.socket";
    platform::SingleInstance first(path);
    ASSERT_TRUE(first.claim());
    int heard = 0;
    int reopens = 0;
    first.setCommandHandler([&](InstanceCommand, const platform::InstanceReply& reply) {
        ++heard;
        reply.send({true, {}});
    });
    QObject::connect(&first, &platform::SingleInstance::reopenRequested, [&](const QString&) { ++reopens; });
    // What a launch wrote before it gave up, read only now by a program
    // whose thread was held up.
    const platform::InstanceClock::time_point past = platform::InstanceClock::now() - 1s;
    // Written by hand because send() takes a wait from now and could not produce a deadline
    // already past. The reopen line carries its deadline after an @, as milliseconds since the
    // epoch of InstanceClock, so both ends must measure by that same clock.
    const QByteArray lines[] = {
        platform::requestLine({InstanceCommand::stop, past}),
        "reopen @" + QByteArray::number(qint64(
                         std::chrono::duration_cast<std::chrono::milliseconds>(past.time_since_epoch()).count())) +
            "\n",
    };
    for (const QByteArray& line : lines) {
        const QByteArray answer = fromLaterLaunch([&] {
            // Created inside the lambda so that it belongs to the sending thread. The waitFor
            // calls drive it there, as that thread runs no event loop.
            QLocalSocket socket;
            socket.connectToServer(path);
            // A text that is not empty, so a failed connection cannot pass for a connection closed
            // without an answer.
            if (!socket.waitForConnected(5000))
                return QByteArray("no connection");
            socket.write(line);
            socket.waitForBytesWritten(5000);
            // The program closes the connection without an answer.
            while (socket.state() == QLocalSocket::ConnectedState && !socket.canReadLine())
                if (!socket.waitForReadyRead(5000))
                    break;
            return socket.readAll();
        });
        EXPECT_EQ(answer, "") << line.constData();
    }
    // A late request must have no effect at all: refusing the sender would not be enough if the
    // recording were stopped anyway.
    EXPECT_EQ(heard, 0);
    EXPECT_EQ(reopens, 0);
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
    // With nobody listening, send() gives nullopt and not a refusal, so a caller can tell "no
    // program there" from "the program said no".
    EXPECT_EQ(fromLaterLaunch([&] { return platform::SingleInstance(dir.path() + "/none.socket").send(
                                        InstanceCommand::status, 300ms); }),
              std::nullopt);
}

// One row: the recorder's state, the command put to it and the answer due. The paused flag comes
// last with a default, so only rows about a paused take need to name it.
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
    // Settings and log outlive a single test, so both are emptied to keep a row from depending on
    // what ran before it.
    void SetUp() override
    {
        testenv::clearSettings();
        testenv::clearLog();
    }
};

// The answer a command gets, once it came (none when it did not within 5 s).
std::optional<InstanceAnswer> answered(Recorder* rec, InstanceCommand command,
                                       std::chrono::milliseconds within = 5s)
{
    // The callback writes to these locals by reference, so the function must not return while an
    // answer could still come. That is why it spins on for the whole of the given time plus 100
    // ms, even after the first answer; callers pass a short time to keep this brief.
    std::optional<InstanceAnswer> answer;
    int answers = 0;
    CommandAnswers::answer(rec, command, within, [&](const InstanceAnswer& a) {
        answer = a;
        ++answers;
    });
    testenv::waitUntil([&] { return answer.has_value(); }, 5s);
    testenv::spin(within + 100ms); // a second answer would come by now
    EXPECT_LE(answers, 1);
    return answer;
}

TEST_P(CommandAnswersTable, SayWhatTheRecorderDoes)
{
    const AnswerCase& c = GetParam();
    Recorder rec({});
    // The state is set through the reports helper, so no real recording is needed. The 72.6 s give
    // "1:12" in the expected texts: 60 s make the minute, 12 remain, and the fraction is dropped,
    // not rounded up to 1:13.
    reports(rec).setState(c.state);
    reports(rec).setElapsed(72.6);
    reports(rec).setPaused(c.paused);
    EXPECT_EQ(answered(&rec, c.command, 100ms), (InstanceAnswer{c.done, c.text}));
}

// A paused take is still in State::recording, and the flag alone turns "recording 1:12" into
// "paused 1:12". While saving, start, stop and toggle are told that saving goes on, but resume
// gets "not recording". Start and toggle while idle have a test of their own, since they set off a
// real start.
INSTANTIATE_TEST_SUITE_P(
    Table, CommandAnswersTable,
    testing::Values(
        AnswerCase{"status idle", State::idle, InstanceCommand::status, true, "idle"},
        AnswerCase{"status starting", State::starting, InstanceCommand::status, true, "starting"},
        AnswerCase{"status recording", State::recording, InstanceCommand::status, true, "recording 1:12"},
        AnswerCase{"status saving", State::saving, InstanceCommand::status, true, "saving 1:12"},
        AnswerCase{"start while recording", State::recording, InstanceCommand::start, false, "already recording"},
        AnswerCase{"start while starting", State::starting, InstanceCommand::start, false,
                   "the recording is still starting"},
        AnswerCase{"start while saving", State::saving, InstanceCommand::start, false,
                   "Mervane is still saving the last recording"},
        AnswerCase{"stop while idle", State::idle, InstanceCommand::stop, false, "not recording"},
        AnswerCase{"stop while saving", State::saving, InstanceCommand::stop, false,
                   "Mervane is still saving the last recording"},
        AnswerCase{"stop while starting", State::starting, InstanceCommand::stop, false,
                   "the recording is still starting"},
        AnswerCase{"toggle while saving", State::saving, InstanceCommand::toggle, false,
                   "Mervane is still saving the last recording"},
        AnswerCase{"status paused", State::recording, InstanceCommand::status, true, "paused 1:12", true},
        AnswerCase{"pause while paused", State::recording, InstanceCommand::pause, false, "already paused", true},
        AnswerCase{"resume while recording", State::recording, InstanceCommand::resume, false, "not paused"},
        AnswerCase{"pause while idle", State::idle, InstanceCommand::pause, false, "not recording"},
        AnswerCase{"resume while saving", State::saving, InstanceCommand::resume, false, "not recording"},
        AnswerCase{"pause while starting", State::starting, InstanceCommand::pause, false,
                   "the recording is still starting"}),
    [](const testing::TestParamInfo<AnswerCase>& info) { return testenv::caseName(info.param.what); });

TEST(CommandAnswers, StartAndToggleWhileIdleAreAnsweredWithTheStartsOutcome)
{
    testenv::clearSettings();
    for (const InstanceCommand command : {InstanceCommand::start, InstanceCommand::toggle}) {
        // A new recorder for each command, so toggle does not begin with the state and message
        // left by the failed start.
        Recorder rec({});
        // Without a screen the start fails: the answer is its message, as the window shows it.
        const std::optional<InstanceAnswer> answer = answered(&rec, command, 1s);
        // An ASSERT, because the lines below dereference the answer.
        ASSERT_TRUE(answer.has_value());
        EXPECT_FALSE(answer->done);
        EXPECT_TRUE(answer->text.startsWith("Mervane cannot read the screen")) << answer->text.toStdString();
        // A failed start must fall back to idle; in any other state the next start would be
        // refused.
        EXPECT_EQ(rec.state(), State::idle);
        EXPECT_EQ(answer->text, rec.message());
    }
}

TEST(CommandAnswers, StatusIsNotLogged)
{
    testenv::clearSettings();
    testenv::clearLog();
    Recorder rec({});
    for (int poll = 0; poll < 3; ++poll)
        EXPECT_EQ(answered(&rec, InstanceCommand::status, 10ms), (InstanceAnswer{true, "idle"}));
    // Looks for the bare word, so a status poll logged in any wording that contains "command"
    // would be caught.
    EXPECT_TRUE(testenv::logLines().filter("command").isEmpty());
    // The counterpart: a stop is logged once, with the state it met, even though it is refused. It
    // also shows that the filter above would have found such a line.
    EXPECT_EQ(answered(&rec, InstanceCommand::stop, 10ms), (InstanceAnswer{false, "not recording"}));
    EXPECT_EQ(testenv::logLines().filter("command --stop (state=idle)").size(), 1);
}

TEST(CommandAnswers, AreRefusedWhileTheProgramLaunches)
{
    // A null recorder stands for a program that has not finished launching. Even status is refused
    // then, though it succeeds in every state once there is a recorder.
    EXPECT_EQ(answered(nullptr, InstanceCommand::status, 10ms),
              (InstanceAnswer{false, "Mervane is still launching; try again in a moment"}));
}

} // namespace
