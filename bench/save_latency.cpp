// Measures how long a 60-second take needs from the Stop command to `idle`,
// with the closing speech itself taken out: the time from the second toggle to
// idle, minus rendering and speaking the closing words and the pause after them
// (read from the log). Runs inside a session with a "ChatGPT" window open.
//
//   save_latency [SECONDS]

#include "platform/core/Log.h"
#include "platform/desktop/Paths.h"
#include "recorder/Recorder.h"

#include <QGuiApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>

#include <cstdio>

namespace {

void waitFor(const std::function<bool()>& done)
{
    while (!done()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(2);
    }
}

double speechSeconds()
{
    Log::flush();
    QFile log(Log::url());
    log.open(QIODevice::ReadOnly);
    const QString text = QString::fromUtf8(log.readAll());
    // The last "speak done in" line belongs to the closing words.
    double spoken = 0;
    const QRegularExpression re(R"(speak done in ([\d.]+) s)");
    for (auto it = re.globalMatch(text); it.hasNext();)
        spoken = it.next().captured(1).toDouble();
    return spoken;
}

} // namespace

int main(int argc, char** argv)
{
    QTemporaryDir home;
    qputenv("HOME", home.path().toUtf8());
    qputenv("XDG_CONFIG_HOME", (home.path() + "/.config").toUtf8());
    qputenv("XDG_CACHE_HOME", (home.path() + "/.cache").toUtf8());
    qputenv("XDG_STATE_HOME", (home.path() + "/.local/state").toUtf8());
    QGuiApplication app(argc, argv);
    platform::Paths::createApplicationFolders();
    const double seconds = argc > 1 ? QString(argv[1]).toDouble() : 60;

    Recorder rec(platform::linuxServices());
    rec.setSourceID("ChatGPT");
    rec.toggle();
    waitFor([&] { return rec.state() == Recorder::State::recording || rec.state() == Recorder::State::idle; });
    if (rec.state() != Recorder::State::recording) {
        std::fprintf(stderr, "could not start: %s\n", qPrintable(rec.message().value_or("")));
        return 1;
    }
    waitFor([&] { return rec.elapsed() >= seconds; });

    QElapsedTimer stopClock;
    stopClock.start();
    rec.toggle();
    QElapsedTimer renderClock;
    renderClock.start();
    waitFor([&] { return rec.state() == Recorder::State::idle; });
    const double total = stopClock.elapsed() / 1000.0;
    const double speech = speechSeconds();
    const double pauseAfterSpeech = 0.3;
    std::printf("take %.0f s: stop to idle %.2f s, closing speech %.2f s + %.1f s pause, without it %.2f s\n",
                seconds, total, speech, pauseAfterSpeech, total - speech - pauseAfterSpeech);
    std::printf("%s\n", qPrintable(rec.message().value_or("")));
    return 0;
}
