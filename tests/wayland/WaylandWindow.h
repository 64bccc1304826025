#pragma once

#include "support/TestEnvironment.h"
#include "wayland/WaylandDesktop.h"

#include <QProcess>
#include <QStringList>

#include <chrono>

namespace waylandtest {

// Another application's native Wayland window (or, with -platform xcb, an X11
// client under XWayland), red, green, blue and white blocks.
class WaylandWindow {
public:
    explicit WaylandWindow(const QString& platform, const QStringList& options = {})
    {
        process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process_.start(MERVANE_BINARY_DIR "/tests/fixtures/wayland_window",
                       QStringList{"-platform", platform, "--title", "ChatGPT", "--size", "800x600"} + options);
        ready_ = testenv::waitUntil([this] { return process_.canReadLine() || process_.waitForReadyRead(50); },
                                    kLaunchTimeout) &&
                 process_.readLine().startsWith("ready");
    }
    ~WaylandWindow() { close(); }
    bool ready() const { return ready_; }
    // True once the window got the keyboard (again) within `timeout`.
    bool focused(std::chrono::milliseconds timeout)
    {
        return testenv::waitUntil(
            [this] {
                while (process_.canReadLine() || process_.waitForReadyRead(50))
                    if (process_.canReadLine() && process_.readLine().startsWith("focused"))
                        return true;
                return false;
            },
            timeout);
    }
    void close()
    {
        if (process_.state() == QProcess::NotRunning)
            return;
        process_.write("quit\n");
        if (!process_.waitForFinished(5000))
            process_.kill();
        process_.waitForFinished(3000);
    }

private:
    QProcess process_;
    bool ready_ = false;
};

} // namespace waylandtest
