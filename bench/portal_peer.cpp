// portal_peer: runs a peer recorder on the screen stream of a Wayland
// desktop's ScreenCast portal, for bench/capture_bench.sh and
// bench/flash_beep_offsets.sh. Shares the screen, or with --window the window
// picked in the dialog (the token of an earlier run, else the desktop's
// dialog), starts COMMAND
// with "%FD%" and "%NODE%" in its arguments replaced by the PipeWire
// connection and the stream's node, interrupts it (SIGINT) after SECONDS and
// waits for it to finish its file. The sharing ends when this program does.
//
//   portal_peer --seconds N [--window] [--restore-token TOKEN] -- COMMAND...
//
// Prints "token T", the desktop's newest token.

#include "platform/screen/portal/ScreenCastPortal.h"

#include <QCoreApplication>
#include <QStringList>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <exception>
#include <vector>

namespace {

int runPeer(const QStringList& command, int fd, uint32_t node, int seconds)
{
    std::vector<QByteArray> words;
    for (QString word : command)
        words.push_back(word.replace("%FD%", QString::number(fd)).replace("%NODE%", QString::number(node)).toUtf8());
    std::vector<char*> argv;
    for (QByteArray& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);

    const pid_t child = fork();
    if (child == 0) {
        execvp(argv[0], argv.data());
        _exit(127);
    }
    if (child < 0)
        return 1;
    sleep(unsigned(seconds));
    kill(child, SIGINT);
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 1;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    const qsizetype split = args.indexOf("--");
    if (split < 0 || split + 1 >= args.size()) {
        std::fprintf(stderr, "usage: portal_peer --seconds N [--window] [--restore-token TOKEN] -- COMMAND...\n");
        return 2;
    }
    const QStringList command = args.mid(split + 1);
    args = args.mid(0, split);
    const auto option = [&](const QString& name) {
        const qsizetype i = args.indexOf(name);
        return i >= 0 && i + 1 < args.size() ? args.at(i + 1) : QString();
    };
    try {
        platform::ScreenCastPortal::Request request;
        request.restoreToken = option("--restore-token");
        if (args.contains("--window"))
            request.source = platform::ScreenCastGrant::Source::window;
        const auto grant = platform::ScreenCastPortal::start(request);
        std::printf("token %s\n", qPrintable(grant->restoreToken()));
        std::fflush(stdout);
        // The peer inherits the connection.
        const int fd = grant->openPipeWireRemote();
        fcntl(fd, F_SETFD, 0);
        return runPeer(command, fd, grant->node(), option("--seconds").toInt());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "portal_peer: %s\n", e.what());
        return 1;
    }
}
