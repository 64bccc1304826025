#pragma once

#include <QList>
#include <QProcess>
#include <QStringList>

#include <chrono>
#include <cstdint>
#include <memory>

// One running fixture_window program: started with its arguments, waited for
// until its windows are mapped and drawn, driven by commands, ended with the
// object. Main thread of a test.
class FixtureProcess {
public:
    // Starts `fixture_window args...`; fails the current test (and gives no
    // windows) when it does not report ready within a few seconds.
    explicit FixtureProcess(const QStringList& args);
    ~FixtureProcess();
    FixtureProcess(const FixtureProcess&) = delete;
    FixtureProcess& operator=(const FixtureProcess&) = delete;

    // The X window ids, in the order of the --window options.
    const QList<uint32_t>& windows() const { return windows_; }
    uint32_t window(int n = 1) const { return windows_.value(n - 1); }
    qint64 pid() const { return process_.processId(); }
    bool ready() const { return !windows_.isEmpty(); }

    // Sends one command line (see the fixture's header) and waits for its answer;
    // true on "ok".
    bool command(const QString& line);

    static QString program();

private:
    QByteArray readLine(std::chrono::milliseconds timeout);

    QProcess process_;
    QList<uint32_t> windows_;
};
