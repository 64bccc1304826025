#include "platform/core/Log.h"
#include "platform/core/Version.h"
#include "platform/desktop/Paths.h"
#include "platform/desktop/QuitSignals.h"
#include "platform/desktop/SingleInstance.h"
#include "ui/AppDelegate.h"

#include <QApplication>
#include <QTimer>

#include <chrono>
#include <cstdio>
#include <cstring>

using namespace std::chrono_literals;

namespace {
// How long a second launch waits for the running one to answer.
constexpr auto kForwardTimeout = 5s;

constexpr char kUsage[] = "Usage: mervane [OPTION]\n"
                          "Records an application's window or the entire screen with its sound and your voice.\n"
                          "Launched while it runs, it brings its window forward; while it records, it stops\n"
                          "and saves the recording.\n"
                          "\n"
                          "  -h, --help     print this help and exit\n"
                          "      --version  print the version and exit\n";

// Answers --help and --version, which need no desktop: true when one was
// asked and answered, and the program is to end.
bool answeredInformationOption(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            std::fputs(kUsage, stdout);
            return true;
        }
        if (std::strcmp(argv[i], "--version") == 0) {
            std::printf("mervane %s\n", platform::version());
            return true;
        }
    }
    return false;
}
} // namespace

int main(int argc, char** argv)
{
    if (answeredInformationOption(argc, argv))
        return 0;

    QApplication app(argc, argv);
    QApplication::setOrganizationName("Mervane");
    QApplication::setApplicationName("Mervane");
    QApplication::setApplicationVersion(platform::version());
    QApplication::setDesktopFileName(MERVANE_APP_ID);
    // Closing the window leaves the program running in the tray.
    QApplication::setQuitOnLastWindowClosed(false);

    // One program per user and display: a later launch asks the running one to
    // reopen (as a click on a dock icon would) and ends.
    platform::SingleInstance instance(platform::SingleInstance::defaultPath());
    if (!instance.claim()) {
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
    platform::QuitSignals quitSignals;
    QObject::connect(&quitSignals, &platform::QuitSignals::received, &delegate, [&delegate](int signalNumber) {
        delegate.applicationShouldTerminate("signal " + platform::QuitSignals::name(signalNumber));
    });
    // The session manager asks us to save before the session ends; the end
    // itself arrives as a quit event, which the delegate handles.
    QObject::connect(&app, &QGuiApplication::commitDataRequest, &delegate,
                     [](QSessionManager&) { Log::write("session manager asked to save"); });

    // Launch once the event loop runs.
    QTimer::singleShot(0, &delegate,
                       [&delegate] { delegate.applicationDidFinishLaunching(platform::linuxServices()); });
    const int status = QApplication::exec();
    Log::write("exit");
    Log::flush();
    return status;
}
