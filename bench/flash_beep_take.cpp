// One take of the "ChatGPT" window through the Recorder, with the tracks file
// kept, for the flash-and-beep measure; or the measure of a movie's flashes
// against its beeps. Runs inside a session with the fixture window on screen.
//
//   flash_beep_take record SECONDS           records; prints the saved movie's path
//   flash_beep_take measure FILE [TRACK]     prints the offsets of the n-th audio track's
//                                            beeps from their flashes (min/median/max/spread)
//
// The take runs in a home of its own; the saved movie and its tracks file are
// moved into the folder MERVANE_BENCH_OUT names (the current folder by default),
// and the take's log is copied beside them (<movie>.log), for what it says of
// the sound's timing.

#include "PrivateHome.h"

#include "platform/core/Log.h"
#include "platform/desktop/Paths.h"
#include "recorder/Recorder.h"
#include "recorder/RecordingNames.h"
#include "support/FlashBeepOffsets.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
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

QString outFolder()
{
    return qEnvironmentVariable("MERVANE_BENCH_OUT", QDir::currentPath());
}

QString moveOut(const QString& file)
{
    const QString to = outFolder() + "/" + QFileInfo(file).fileName();
    QFile::remove(to);
    QFile::rename(file, to);
    return to;
}

void copyLogBeside(const QString& movie)
{
    Log::flush();
    const QString to = outFolder() + "/" + QFileInfo(movie).fileName().section('.', 0, -2) + ".log";
    QFile::remove(to);
    QFile::copy(Log::url(), to);
}

int record(int argc, char** argv, double seconds)
{
    QTemporaryDir home;
    usePrivateHome(home.path());
    QGuiApplication app(argc, argv);
    platform::Paths::createApplicationFolders();
    Recorder rec(platform::linuxServices());
    rec.setSourceID("ChatGPT");
    rec.setKeepTracks(true);
    rec.toggle();
    waitFor([&] { return rec.state() != Recorder::State::starting; });
    if (rec.state() != Recorder::State::recording) {
        std::fprintf(stderr, "could not start: %s\n", qPrintable(rec.message().value_or("")));
        return 1;
    }
    waitFor([&] { return rec.elapsed() >= seconds; });
    rec.toggle();
    waitFor([&] { return rec.state() == Recorder::State::idle; });
    if (!rec.lastFile()) {
        std::fprintf(stderr, "not saved: %s\n", qPrintable(rec.message().value_or("")));
        return 1;
    }
    moveOut(RecordingNames::tracksPath(*rec.lastFile()));
    copyLogBeside(*rec.lastFile());
    std::printf("%s\n", qPrintable(moveOut(*rec.lastFile())));
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    const QString mode = argc > 2 ? QString(argv[1]) : QString();
    if (mode == "record")
        return record(argc, argv, QString(argv[2]).toDouble());
    if (mode == "measure") {
        const flashbeep::Measurement m = flashbeep::measure(argv[2], argc > 3 ? QString(argv[3]).toInt() : 0);
        std::printf("%s\n", qPrintable(m.summary()));
        if (qEnvironmentVariableIsSet("MERVANE_BENCH_PAIRS"))
            std::printf("%s", qPrintable(m.pairsListing()));
        return m.pairs.empty() ? 1 : 0;
    }
    std::fprintf(stderr, "usage: flash_beep_take record SECONDS | measure FILE [TRACK]\n");
    return 2;
}
