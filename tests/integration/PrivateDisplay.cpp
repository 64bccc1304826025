#include "integration/PrivateDisplay.h"

#include "support/TestEnvironment.h"

#include <QProcessEnvironment>

#include <gtest/gtest.h>

#include <csignal>

using namespace std::chrono_literals;

namespace {

constexpr auto kDisplayStartTimeout = 30s;
constexpr auto kEndTimeoutMs = 3000;
constexpr char kWindowManagerReady[] = "openbox-ready";

// Reads what a process writes until the line `wanted`; false when it did not
// come within `timeout` or the process ended first (`said` then has what came).
bool waitForLine(QProcess& process, const QByteArray& wanted, std::chrono::milliseconds timeout, QByteArray& said)
{
    bool found = false;
    testenv::waitUntil(
        [&] {
            while (!found && process.canReadLine()) {
                const QByteArray line = process.readLine();
                found = line.trimmed() == wanted;
                if (!found)
                    said += line;
            }
            return found || process.state() == QProcess::NotRunning;
        },
        timeout);
    return found;
}

} // namespace

PrivateDisplay::PrivateDisplay(const QString& size, WindowManager manager)
{
    // Xvfb picks a free display and writes its number to our pipe once it
    // takes clients. -noreset: by default the server resets when its last
    // client leaves and drops whoever connects meanwhile.
    xvfb_.start("Xvfb", {"-displayfd", "1", "-noreset", "-screen", "0", size + "x24", "-nolisten", "tcp", "+extension",
                         "Composite", "+extension", "DAMAGE", "+extension", "RANDR", "+extension", "MIT-SHM"});
    if (!testenv::waitUntil([&] { return xvfb_.canReadLine() || xvfb_.state() == QProcess::NotRunning; },
                            kDisplayStartTimeout) ||
        !xvfb_.canReadLine()) {
        ADD_FAILURE() << "Xvfb gave no display number: " << xvfb_.readAllStandardError().constData();
        return;
    }
    const QString name = ":" + QString::fromUtf8(xvfb_.readLine()).trimmed();
    if (manager == WindowManager::openbox) {
        // Openbox runs its --startup command once it has taken the windows
        // already there and listens for new ones. Its _NET_SUPPORTING_WM_CHECK
        // comes before that: a window mapped in between can stay unmanaged,
        // never shown, until some other event reaches Openbox.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("DISPLAY", name);
        windowManager_.setProcessEnvironment(env);
        windowManager_.setProcessChannelMode(QProcess::MergedChannels);
        windowManager_.start("openbox", {"--sm-disable", "--startup", QString("echo ") + kWindowManagerReady});
        QByteArray said;
        if (!waitForLine(windowManager_, kWindowManagerReady, kDisplayStartTimeout, said)) {
            ADD_FAILURE() << "openbox did not get ready on " << name.toStdString() << ": " << said.constData();
            return;
        }
    }
    name_ = name;
}

PrivateDisplay::~PrivateDisplay()
{
    for (QProcess* p : {&windowManager_, &xvfb_})
        if (p->state() != QProcess::NotRunning) {
            p->kill();
            p->waitForFinished(kEndTimeoutMs);
        }
}

void PrivateDisplay::kill()
{
    ::kill(pid_t(xvfb_.processId()), SIGKILL);
    xvfb_.waitForFinished(5000);
}
