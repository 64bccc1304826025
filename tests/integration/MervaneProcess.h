#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <chrono>
#include <cstdint>
#include <optional>

// The real program, started as a user would start it, in this test's private
// home (and a private runtime folder, where its single-instance socket lives).
// Stopped with the object if it is still running. Main thread of a test.
class MervaneProcess {
public:
    // `arguments` are the launch's command line (none: as from the menu).
    explicit MervaneProcess(const QStringList& arguments = {});
    ~MervaneProcess();
    MervaneProcess(const MervaneProcess&) = delete;
    MervaneProcess& operator=(const MervaneProcess&) = delete;

    qint64 pid() const { return process_.processId(); }
    bool running() const { return process_.state() != QProcess::NotRunning; }
    // True once the program has ended by itself within `timeout`.
    bool waitForExit(std::chrono::milliseconds timeout);
    int exitCode() const { return process_.exitCode(); }
    QProcess::ExitStatus exitStatus() const { return process_.exitStatus(); }

    // Another launch of the program in the same environment; its exit code, or
    // none when it did not end within `timeout`.
    std::optional<int> launchAgain(std::chrono::milliseconds timeout);

    // What a launch of the program with `arguments` printed, and its exit code.
    struct Launch {
        int exitCode = -1;
        QString out;
        QString err;
    };
    // Another launch with `arguments`, in the same environment; none when
    // it did not end within `timeout`.
    std::optional<Launch> launchWith(const QStringList& arguments, std::chrono::milliseconds timeout) const;
    // A launch in an environment of its own, where no instance runs.
    static std::optional<Launch> launchAlone(const QStringList& arguments, std::chrono::milliseconds timeout);

    // The main window's X id, once it is mapped.
    std::optional<QString> mainWindow(std::chrono::milliseconds timeout);

    static QString program();
    // The lines of the diagnostics log (shared with this test process).
    static QStringList log();
    static bool waitForLog(const QString& text, std::chrono::milliseconds timeout);
    // How many lines hold `text`; waits until `times` lines do (a second take
    // logs the same lines again).
    static int logCount(const QString& text);
    static bool waitForLogCount(const QString& text, int times, std::chrono::milliseconds timeout);

private:
    static QProcessEnvironment environment(const QString& runtimeFolder);

    QTemporaryDir runtime_;
    QProcess process_;
};

// The names of the saved movies in the recordings folder, in name order.
QStringList savedMovies();

// Runs a helper program and gives its standard output ("" when it failed).
QString runTool(const QString& program, const QStringList& args);

// Presses keys as a user does (xdotool's names, "ctrl+alt+r"), into whichever
// window has the keyboard.
void pressKeys(const QString& keys);
// Gives the keyboard to an X window, as a click on it would.
void focusWindow(uint32_t window);

// The X id of our tray icon: the window of class ("mervane" "Mervane") inside
// the tray host's panel in the X window tree; none while it is not there.
std::optional<QString> trayIcon();
