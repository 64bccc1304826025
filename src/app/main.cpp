#include "platform/core/HeapSettings.h"
#include "platform/core/Log.h"
#include "platform/core/Version.h"
#include "platform/desktop/LaunchOptions.h"
#include "platform/desktop/Paths.h"
#include "platform/desktop/QuitSignals.h"
#include "platform/desktop/SingleInstance.h"
#include "ui/AppDelegate.h"
#include "ui/CommandAnswers.h"

#include <QApplication>
#include <QCoreApplication>
#include <QTimer>

#include <chrono>
#include <cstdio>
#include <optional>

using namespace std::chrono_literals;
using platform::LaunchOptions;

namespace {
// How long a second launch waits for the running one to answer; a start is
// answered once the take records, which takes longer.
constexpr auto kForwardTimeout = 5s;
constexpr auto kStartAnswerTimeout = 15s;
constexpr int kNoInstanceExitCode = 1;
constexpr int kNoDisplayExitCode = 1;

QStringList argumentsOf(int argc, char** argv)
{
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    return arguments;
}

// Answers the options that need no desktop (--help, --version, a mistake):
// the exit code when one was answered and the program is to end.
std::optional<int> answeredInformationOption(const LaunchOptions& options)
{
    switch (options.action) {
    case LaunchOptions::Action::help:
        std::fputs(LaunchOptions::usage(), stdout);
        return 0;
    case LaunchOptions::Action::version:
        std::printf("mervane %s\n", platform::version());
        return 0;
    case LaunchOptions::Action::usageError:
        std::fprintf(stderr, "%s\n\n%s", qPrintable(options.error), LaunchOptions::usage());
        return LaunchOptions::kUsageExitCode;
    case LaunchOptions::Action::run:
        return std::nullopt;
    }
    return std::nullopt;
}

// Whether Qt has a display to open: without one it ends the process with an
// abort and a hint about reinstalling, which is no answer to give a user.
bool displayGiven(const QStringList& arguments)
{
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        if (!qEnvironmentVariableIsEmpty(name))
            return true;
    return arguments.contains("-platform") || arguments.contains("-display");
}

// Prints the running program's answer to a command: the exit code.
int printed(const platform::InstanceAnswer& answer)
{
    if (!answer.text.isEmpty())
        std::fprintf(answer.done ? stdout : stderr, answer.done ? "%s\n" : "mervane: %s\n", qPrintable(answer.text));
    return answer.done ? 0 : 1;
}

std::chrono::milliseconds answerTimeout(platform::InstanceCommand command)
{
    return LaunchOptions::launchesProgram(command) ? kStartAnswerTimeout : kForwardTimeout;
}

// Hands a command to the running instance: the exit code.
int sendToRunningInstance(platform::SingleInstance& instance, platform::InstanceCommand command)
{
    if (const std::optional<platform::InstanceAnswer> answer = instance.send(command, answerTimeout(command)))
        return printed(*answer);
    std::fprintf(stderr, "mervane: the running program did not answer in time; --%s was not carried out\n",
                 platform::commandWord(command).constData());
    return 1;
}

// A command that needs the program running, sent without a desktop of our
// own (a terminal, a desktop's custom shortcut): the exit code.
int sendWithoutLaunching(int argc, char** argv, platform::InstanceCommand command)
{
    QCoreApplication core(argc, argv);
    platform::SingleInstance instance(platform::SingleInstance::defaultPath());
    if (!instance.anotherRuns()) {
        std::fprintf(stderr, "mervane: not running (--%s needs the running program)\n",
                     platform::commandWord(command).constData());
        return kNoInstanceExitCode;
    }
    return sendToRunningInstance(instance, command);
}
} // namespace

int main(int argc, char** argv)
{
    platform::settleHeapForLongTakes();
    const LaunchOptions options = LaunchOptions::parse(argumentsOf(argc, argv));
    if (const std::optional<int> exitCode = answeredInformationOption(options))
        return *exitCode;
    if (options.command && !LaunchOptions::launchesProgram(*options.command))
        return sendWithoutLaunching(argc, argv, *options.command);

    if (!displayGiven(argumentsOf(argc, argv))) {
        std::fprintf(stderr, "mervane: no display to show Mervane on (DISPLAY and WAYLAND_DISPLAY are not set)\n");
        return kNoDisplayExitCode;
    }
    QApplication app(argc, argv);
    QApplication::setOrganizationName("Mervane");
    QApplication::setApplicationName("Mervane");
    QApplication::setApplicationVersion(platform::version());
    QApplication::setDesktopFileName(MERVANE_APP_ID);
    // Closing the window leaves the program running in the tray.
    QApplication::setQuitOnLastWindowClosed(false);

    // One program per user and display: a later launch asks the running one to
    // reopen (as a click on a dock icon would), or hands it its command, and ends.
    platform::SingleInstance instance(platform::SingleInstance::defaultPath());
    if (!instance.claim()) {
        if (options.command)
            return sendToRunningInstance(instance, *options.command);
        if (instance.forwardReopen(kForwardTimeout, platform::SingleInstance::launchActivationToken()))
            return 0;
        std::fprintf(stderr, "mervane: another instance holds the lock but does not answer\n");
        return 1;
    }

    // The log never creates its folder; the application does, once, here.
    platform::Paths::createApplicationFolders();

    AppDelegate delegate;
    QObject::connect(&instance, &platform::SingleInstance::reopenRequested, &delegate,
                     [&delegate](const QString& activationToken) {
                         // Qt's Wayland plugin activates the next window it is
                         // asked to with this token, then drops it; without one
                         // GNOME and KWin refuse to raise a window on request.
                         if (!activationToken.isEmpty())
                             qputenv("XDG_ACTIVATION_TOKEN", activationToken.toLatin1());
                         delegate.applicationShouldHandleReopen();
                     });
    instance.setCommandHandler([&delegate](platform::InstanceCommand command, const platform::InstanceReply& reply) {
        CommandAnswers::answer(delegate.recorder(), command, reply.timeLeft(),
                               [reply](const platform::InstanceAnswer& answer) { reply.send(answer); });
    });
    platform::QuitSignals quitSignals;
    QObject::connect(&quitSignals, &platform::QuitSignals::received, &delegate, [&delegate](int signalNumber) {
        delegate.applicationShouldTerminate("signal " + platform::QuitSignals::name(signalNumber));
    });
    // The session manager asks us to save before the session ends; the end
    // itself arrives as a quit event, which the delegate handles.
    QObject::connect(&app, &QGuiApplication::commitDataRequest, &delegate,
                     [](QSessionManager&) { Log::write("session manager asked to save"); });

    // Launch once the event loop runs; a command this launch was given
    // (--start, --toggle) is carried out once the program is up.
    QTimer::singleShot(0, &delegate, [&delegate, command = options.command] {
        delegate.applicationDidFinishLaunching(platform::linuxServices());
        // This launch is the program: what it was asked is printed, and it runs on.
        if (command)
            CommandAnswers::answer(delegate.recorder(), *command, kStartAnswerTimeout,
                                   [](const platform::InstanceAnswer& answer) { printed(answer); });
    });
    const int status = QApplication::exec();
    Log::write("exit");
    Log::flush();
    return status;
}
