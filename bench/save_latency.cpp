// Measures how long a take needs from the Stop command to `idle`, with the
// closing speech itself taken out: the time from the second toggle to idle,
// minus speaking the closing words and the pause after them (read from the
// log; rendering them stays in). Also the take's CPU time per recorded second
// and the peak disk use of the temporary and recordings folders together.
// Runs inside a session with the source on screen.
//
//   save_latency [SECONDS [live|mix [SOURCE]]]   live: the movie is written during the take;
//                                                mix: the raw take is mixed after it stops;
//                                                SOURCE: a source id, "ChatGPT" by default
//
// With MERVANE_BENCH_KEEP set to a folder, the saved movie and the take's log
// are copied there as "<live|mix>-<SECONDS>s.mp4" and ".log" (the take itself
// runs in a home that is removed at the end).

#include "PrivateHome.h"

#include "platform/core/Log.h"
#include "platform/desktop/Paths.h"
#include "recorder/Recorder.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>

#include <QDir>
#include <QDirIterator>

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>

namespace {

qint64 bytesIn(const QStringList& folders)
{
    qint64 total = 0;
    for (const QString& folder : folders)
        for (QDirIterator it(folder, QDir::Files, QDirIterator::Subdirectories); it.hasNext();)
            total += it.nextFileInfo().size();
    return total;
}

// Waits, noting the disk use of the folders about every 0.2 s.
void waitFor(const std::function<bool()>& done, const QStringList& folders, qint64& peakBytes)
{
    QElapsedTimer sinceLook;
    sinceLook.start();
    while (!done()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(2);
        if (sinceLook.elapsed() >= 200) {
            peakBytes = std::max(peakBytes, bytesIn(folders));
            sinceLook.restart();
        }
    }
    peakBytes = std::max(peakBytes, bytesIn(folders));
}

double cpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// The seconds of the last log line matching `pattern` (one capture group).
double loggedSeconds(const QString& pattern)
{
    Log::flush();
    QFile log(Log::url());
    log.open(QIODevice::ReadOnly);
    const QString text = QString::fromUtf8(log.readAll());
    double seconds = 0;
    const QRegularExpression re(pattern);
    for (auto it = re.globalMatch(text); it.hasNext();)
        seconds = it.next().captured(1).toDouble();
    return seconds;
}

void keepMovieAndLog(const QString& folder, const QString& name, const std::optional<QString>& movie)
{
    QDir().mkpath(folder);
    const QString base = folder + "/" + name;
    QFile::remove(base + ".mp4");
    QFile::remove(base + ".log");
    if (movie && !QFile::copy(*movie, base + ".mp4"))
        std::fprintf(stderr, "could not keep %s\n", qPrintable(*movie));
    Log::flush();
    QFile::copy(Log::url(), base + ".log");
}

} // namespace

int main(int argc, char** argv)
{
    QTemporaryDir home;
    usePrivateHome(home.path());
    QGuiApplication app(argc, argv);
    platform::Paths::createApplicationFolders();
    const double seconds = argc > 1 ? QString(argv[1]).toDouble() : 60;
    const bool live = argc <= 2 || QString(argv[2]) != "mix";
    const QStringList folders{platform::Paths::temporaryFolder(), platform::Paths::recordingsFolder()};
    qint64 peakBytes = 0;

    Recorder rec(platform::linuxServices());
    rec.setSavePath(live ? Recorder::SavePath::live : Recorder::SavePath::mixAfterStop);
    rec.setSourceID(argc > 3 ? QString(argv[3]) : QString("ChatGPT"));
    rec.toggle();
    waitFor([&] { return rec.state() == Recorder::State::recording || rec.state() == Recorder::State::idle; }, folders,
            peakBytes);
    if (rec.state() != Recorder::State::recording) {
        std::fprintf(stderr, "could not start: %s\n", qPrintable(rec.message().value_or("")));
        return 1;
    }
    const double cpuAtStart = cpuSeconds();
    waitFor([&] { return rec.elapsed() >= seconds; }, folders, peakBytes);
    const double takeCpu = cpuSeconds() - cpuAtStart;
    const double recorded = rec.elapsed();

    QElapsedTimer stopClock;
    stopClock.start();
    rec.toggle();
    waitFor([&] { return rec.state() == Recorder::State::idle; }, folders, peakBytes);
    const double total = stopClock.elapsed() / 1000.0;
    // The last "speak done in" line belongs to the closing words.
    const double speech = loggedSeconds(R"(speak done in ([\d.]+) s)");
    const double render = loggedSeconds(R"(closing words rendered in ([\d.]+) s)");
    const double ending = loggedSeconds(R"(capture ended and its files closed in ([\d.]+) s)");
    const double streams = loggedSeconds(R"(capture: streams stopped in ([\d.]+) s)");
    const double saving = loggedSeconds(R"(movie saved in ([\d.]+) s)");
    const double pauseAfterSpeech = 0.3;
    const qint64 movieBytes = rec.lastFile() ? QFileInfo(*rec.lastFile()).size() : 0;
    std::printf(
        "%s take %.0f s: stop to idle %.2f s, closing speech %.2f s + %.1f s pause, without it %.2f s "
        "(rendering the words %.2f s; after the words end: the pause, ending the capture %.2f s (its streams %.2f s), "
        "saving %.2f s); CPU/s %.3f; peak disk %.1f MB for a %.1f MB movie\n",
        live ? "live" : "mix ", seconds, total, speech, pauseAfterSpeech, total - speech - pauseAfterSpeech, render,
        ending, streams, saving, takeCpu / recorded, peakBytes / 1e6, movieBytes / 1e6);
    std::printf("%s\n", qPrintable(rec.message().value_or("")));
    if (const QString keep = qEnvironmentVariable("MERVANE_BENCH_KEEP"); !keep.isEmpty())
        keepMovieAndLog(keep, QString("%1-%2s").arg(live ? "live" : "mix").arg(seconds), rec.lastFile());
    return 0;
}
