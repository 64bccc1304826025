// capture_bench: one take with Mervane's capture session, for the side-by-side
// runs of bench/capture_bench.sh (which measures its CPU time and memory from
// outside, as it does for the peers).
//
//   capture_bench (--screen | --window CLASS | --area WxH+X+Y) --seconds N --out FILE
//                 [--mic SOURCE] [--memory-every SECONDS] [--portal [--restore-token TOKEN]]
//   capture_bench --preset
//
// Prints "size WxH", "bitrate B" once capturing, "rss SECONDS KB" every
// --memory-every seconds, and at the end "video_seconds S". With --portal the
// screen is shared by a Wayland desktop's ScreenCast portal (its dialog, or
// the token of an earlier run), and "token T" gives the desktop's newest token.

#include "capture/CaptureSession.h"
#include "capture/MakeFilter.h"
#include "recorder/AreaText.h"
#include "platform/audio/PulseAudioCapture.h"
#include "platform/media/MovieWriter.h"
#include "platform/screen/x11/X11ScreenService.h"
#include "platform/screen/portal/PortalScreenService.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTimer>

#include <qcoro/qcorotimer.h>

#include <cstdio>

namespace {

// Takes the figure from the kernel's status text for this process, which gives it in kB. Returns 0
// when the file cannot be opened or has no VmRSS line, so a printed 0 means unknown.
long residentKb()
{
    QFile status("/proc/self/status");
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    // For a line "VmRSS:   123456 kB", mid(6) cuts the label, trimmed() the padding, and the first
    // word left is "123456".
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    return 0;
}

// Looks the window up in the list that take() fetched. A window that is not listed, or has no
// owning application, gives 0, the same value take() uses for a screen or an area.
qint64 ownerOf(const platform::ShareableContent& content, uint32_t windowID)
{
    for (const auto& w : content.windows)
        if (w.windowID == windowID && w.owningApplication)
            return w.owningApplication->processID;
    return 0;
}

// Holds the parser by reference across its suspensions, so `args` must live until the take is
// over; main keeps it on its stack while the event loop runs. Exceptions are left to the caller.
QCoro::Task<> take(const QCommandLineParser& args)
{
    platform::Services services;
    const bool portal = args.isSet("portal");
    if (portal)
        services.screen = std::make_shared<platform::PortalScreenService>(nullptr);
    else
        services.screen = std::make_shared<platform::X11ScreenService>();
    services.audioCapture = std::make_shared<platform::PulseAudioCapture>();
    const auto content = services.screen->shareableContent(false, true);
    const bool window = args.isSet("window");
    // --window wins over --area, and the whole screen is what remains, so --screen itself is not
    // looked up.
    FilterResult f = window               ? makeWindowFilter(args.value("window"), std::nullopt, content, *services.screen)
                     : args.isSet("area") ? makeAreaFilter(AreaText::read(args.value("area")), content, *services.screen)
                                          : makeScreenFilter(content, *services.screen);
    if (f.filter.chosenByDesktop) {
        // Blocks on this thread; nothing else runs before the take anyway.
        f.filter.restoreToken = args.value("restore-token");
        // The restore token has to be in the filter before this call. The shared size is known
        // only from its result, so the picture size is set after it.
        const QSize size = services.screen->bindSource(f.filter);
        // Integer division rounds down to an even number: 1367 becomes 1366, while 1366 stays.
        f.width = size.width() / 2 * 2;
        f.height = size.height() / 2 * 2;
        if (!f.filter.area.isEmpty())
            clipAreaToShared(f, size);
        std::printf("token %s\n", qPrintable(f.filter.restoreToken));
    }
    platform::media::PictureFormat format;
    format.width = f.width;
    format.height = f.height;
    format.framesPerSecond = args.value("fps").toInt();
    platform::StreamConfiguration config;
    config.ignoreShadowsSingleWindow = f.isWindow;
    config.audioProcessID = window ? ownerOf(content, f.filter.windowID) : 0;
    config.captureMicrophone = true;
    config.microphoneCaptureDeviceID = args.value("mic");

    CaptureSession::Output output;
    output.liveMix = args.isSet("live");
    if (args.isSet("tracks"))
        output.tracksUrl = args.value("tracks");
    CaptureSession session(services, args.value("out"), format, output);
    // The lines below are printed only once the start has completed, so whoever reads them knows
    // that it has.
    co_await session.start(f.filter, config, true);
    std::printf("size %dx%d\nbitrate %lld\n", f.width, f.height,
                static_cast<long long>(format.averageBitRate()));
    // Output to a pipe is held back in a buffer; without the flush, a script would see these lines
    // late.
    std::fflush(stdout);

    const int seconds = args.value("seconds").toInt();
    const int memoryEvery = args.value("memory-every").toInt();
    QElapsedTimer clock;
    clock.start();
    for (int s = 1; s <= seconds; ++s) {
        QTimer tick;
        tick.setSingleShot(true);
        // Each wait is counted from the clock's start, so delays do not add up. If second 3 is
        // handled at 3040 ms, the next wait is 4000 - 3040 = 960 ms. When a deadline has already
        // passed, the wait is 0.
        tick.start(int(qMax<qint64>(0, s * 1000 - clock.elapsed())));
        co_await tick;
        // The default of 0 turns the reports off, and testing it first keeps the remainder from
        // dividing by zero. With 5, they come at seconds 5, 10, 15 and so on.
        if (memoryEvery > 0 && s % memoryEvery == 0) {
            std::printf("rss %d %ld\n", s, residentKb());
            std::fflush(stdout);
        }
    }
    // Read before the stop, so the time spent stopping is not counted.
    const auto videoSeconds = session.videoTimeNow();
    co_await session.stop();
    std::printf("video_seconds %.3f\n", videoSeconds.value_or(0));
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser args;
    args.addOptions({{"screen", "Record the entire screen."},
                     {"window", "Record the largest window of CLASS.", "CLASS"},
                     {"area", "Record this area of the screen.", "WxH+X+Y"},
                     {"seconds", "Length of the take.", "N", "30"},
                     {"fps", "Pictures a second.", "N", "30"},
                     {"out", "The raw movie to write.", "FILE"},
                     {"live", "Write the finished movie (the picture and the live sum of the sound) instead."},
                     {"tracks", "With --live, also write the raw tracks here.", "FILE"},
                     {"mic", "The microphone source.", "SOURCE", "test-mic"},
                     {"memory-every", "Print the resident memory every SECONDS.", "SECONDS", "0"},
                     {"portal", "Share the screen through the desktop's ScreenCast portal."},
                     {"restore-token", "The portal's token of an earlier run.", "TOKEN"},
                     {"preset", "Print the x264 preset and exit."},
                     {"bit-rate", "Print the video bit rate of a take of WxH at --fps and exit.", "WxH"}});
    // Ends the program itself, with an error message, on an unknown option or a missing value.
    args.process(app);
    if (args.isSet("preset")) {
        std::printf("%s\n", platform::media::MovieWriter::videoPreset());
        return 0;
    }
    if (args.isSet("bit-rate")) {
        // "1920x1080" splits into 1920 and 1080; a missing part reads as 0.
        const QStringList size = args.value("bit-rate").split('x');
        platform::media::PictureFormat format;
        format.width = size.value(0).toInt();
        format.height = size.value(1).toInt();
        format.framesPerSecond = args.value("fps").toInt();
        std::printf("%lld\n", static_cast<long long>(format.averageBitRate()));
        return 0;
    }
    int status = 0;
    // The coroutine reaches `args` and `status` through this lambda's captures, so `run` must stay
    // alive until it ends. As a named local it outlasts app.exec().
    auto run = [&]() -> QCoro::Task<> {
        // Nothing awaits the task, so a failure has to be caught here. Both outcomes then go on to
        // the queued exit, without which the event loop would keep running.
        try {
            co_await take(args);
        } catch (const std::exception& e) {
            std::fprintf(stderr, "capture_bench: %s\n", e.what());
            status = 1;
        }
        // Queued: the take may end before the event loop has begun.
        QMetaObject::invokeMethod(
            qApp, [&] { QCoreApplication::exit(status); }, Qt::QueuedConnection);
    };
    // The task starts at once and runs up to its first suspension before the event loop begins.
    auto running = run();
    app.exec();
    return status;
}
