/*
 * Starts the real program as a child process and lets a test watch it from outside. The
 * constructor launches it in a private runtime folder; later launches either share that folder,
 * and so meet the running instance, or get a fresh one. What the program did is read from its log,
 * its exit codes, its saved movies and the X window tree. Waits on the program poll through the
 * test's own event loop.
 */
#include "integration/MervaneProcess.h"

#include "platform/core/Log.h"
#include "platform/desktop/Paths.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

using namespace std::chrono_literals;

namespace {
// How long the destructor leaves the program to end by itself before killing it.
constexpr auto kStopTimeout = 10s;
} // namespace

QString runTool(const QString& program, const QStringList& args)
{
    QProcess p;
    p.start(program, args);
    // A failed start, a crash, a timeout and a non-zero exit all give the same empty string, so
    // callers can't tell them from a tool that printed nothing.
    if (!p.waitForFinished(10000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return {};
    return QString::fromUtf8(p.readAllStandardOutput());
}

void pressKeys(const QString& keys)
{
    runTool("xdotool", {"key", "--clearmodifiers", keys});
}

void focusWindow(uint32_t window)
{
    runTool("xdotool", {"windowactivate", "--sync", QString::number(window)});
}

std::optional<QString> trayIcon()
{
    // The tree prints children deeper than their parent. With the panel's line at indent 8, a line
    // at 12 is inside it, and the next line at 8 or less ends it.
    const QStringList tree = runTool("xwininfo", {"-root", "-tree"}).split('\n');
    int panelIndent = -1;
    for (const QString& line : tree) {
        const int indent = int(line.indexOf(QRegularExpression("\\S")));
        if (line.contains("(\"panel\" \"trayer\")")) {
            panelIndent = indent;
            continue;
        }
        // Our windows outside the panel are passed over here.
        if (panelIndent < 0)
            continue;
        if (indent <= panelIndent)
            panelIndent = -1; // left the panel's subtree
        else if (line.contains("(\"mervane\" \"Mervane\")"))
            return line.trimmed().section(' ', 0, 0);
    }
    return std::nullopt;
}

QString MervaneProcess::program()
{
    return MERVANE_BINARY_DIR "/src/mervane";
}

MervaneProcess::MervaneProcess(const QStringList& arguments)
{
    // The environment must be set before the start. The folder outlives the process object, as it
    // is the member declared first.
    process_.setProcessEnvironment(environment(runtime_.path()));
    process_.setProcessChannelMode(QProcess::ForwardedChannels);
    process_.start(program(), arguments);
    process_.waitForStarted();
}

MervaneProcess::~MervaneProcess()
{
    if (!running())
        return;
    // A polite request first, so the program can shut down by its own path.
    process_.terminate();
    if (!testenv::waitUntil([this] { return !running(); }, kStopTimeout)) {
        process_.kill();
        process_.waitForFinished(3000);
    }
}

QProcessEnvironment MervaneProcess::environment(const QString& runtimeFolder)
{
    // A runtime folder has to be private to its owner; the execute bit is what allows entering it.
    QFile::setPermissions(runtimeFolder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("XDG_RUNTIME_DIR", runtimeFolder);
    return env;
}

bool MervaneProcess::waitForExit(std::chrono::milliseconds timeout)
{
    return testenv::waitUntil([this] { return !running(); }, timeout);
}

std::optional<int> MervaneProcess::launchAgain(std::chrono::milliseconds timeout)
{
    QProcess again;
    again.setProcessEnvironment(environment(runtime_.path()));
    again.setProcessChannelMode(QProcess::ForwardedChannels);
    again.start(program(), {});
    // The first instance answers on this thread's event loop only if it is
    // another process, which it is; wait while letting our own loop run.
    if (!testenv::waitUntil([&] { return again.state() == QProcess::NotRunning; }, timeout)) {
        again.kill();
        again.waitForFinished(3000);
        return std::nullopt;
    }
    return again.exitCode();
}

namespace {
// Reads both outputs after the end, so callers must leave the process's channels separate, not
// forwarded. On a timeout the process is killed and waited for before none is returned.
std::optional<MervaneProcess::Launch> runToEnd(QProcess& process, std::chrono::milliseconds timeout)
{
    // The running instance answers only if it is another process, which it
    // is; wait while letting our own loop run.
    if (!testenv::waitUntil([&] { return process.state() == QProcess::NotRunning; }, timeout)) {
        process.kill();
        process.waitForFinished(3000);
        return std::nullopt;
    }
    return MervaneProcess::Launch{process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()),
                                  QString::fromUtf8(process.readAllStandardError())};
}
} // namespace

std::optional<MervaneProcess::Launch> MervaneProcess::launchWith(const QStringList& arguments,
                                                                 std::chrono::milliseconds timeout) const
{
    QProcess again;
    again.setProcessEnvironment(environment(runtime_.path()));
    again.start(program(), arguments);
    return runToEnd(again, timeout);
}

std::optional<MervaneProcess::Launch> MervaneProcess::launchAlone(const QStringList& arguments,
                                                                  std::chrono::milliseconds timeout)
{
    // A new, empty folder holds no instance's socket. It is declared before the process so that it
    // is removed after it.
    QTemporaryDir runtime;
    QProcess alone;
    alone.setProcessEnvironment(environment(runtime.path()));
    alone.start(program(), arguments);
    return runToEnd(alone, timeout);
}

std::optional<QString> MervaneProcess::mainWindow(std::chrono::milliseconds timeout)
{
    std::optional<QString> found;
    testenv::waitUntil(
        [&] {
            const QStringList ids =
                runTool("xdotool", {"search", "--onlyvisible", "--pid", QString::number(pid()), "--name", "^Mervane$"})
                    .split('\n', Qt::SkipEmptyParts);
            // The tray icon's window has the same name; the main window is the large one.
            for (const QString& id : ids) {
                const QString geometry = runTool("xdotool", {"getwindowgeometry", "--shell", id});
                const int at = geometry.indexOf("WIDTH=");
                // Skips the six characters of "WIDTH=" and reads to the line's end: "WIDTH=420"
                // gives 420 and passes, while a 24 wide tray icon does not.
                if (at >= 0 && geometry.mid(at + 6).section('\n', 0, 0).toInt() >= 380)
                    found = id;
            }
            return found.has_value();
        },
        timeout);
    return found;
}

QStringList MervaneProcess::log()
{
    return testenv::readFile(Log::url()).split('\n', Qt::SkipEmptyParts);
}

bool MervaneProcess::waitForLog(const QString& text, std::chrono::milliseconds timeout)
{
    return waitForLogCount(text, 1, timeout);
}

int MervaneProcess::logCount(const QString& text)
{
    // Counts lines, not occurrences: a line holding the text twice counts once.
    return int(log().filter(text).size());
}

bool MervaneProcess::waitForLogCount(const QString& text, int times, std::chrono::milliseconds timeout)
{
    // Counts from the start of the log, not from this call, so waiting for a second take's line
    // means passing 2.
    return testenv::waitUntil([&] { return logCount(text) >= times; }, timeout);
}

QStringList savedMovies()
{
    return QDir(platform::Paths::recordingsFolder()).entryList({"Mervane *.mp4"}, QDir::Files, QDir::Name);
}
