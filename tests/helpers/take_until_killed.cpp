// take_until_killed: records the entire screen with its sound and the test
// microphone into the raw movie given as its argument (with --live, the
// finished movie with the live sum of the sound), and never stops by itself.
// Prints "recording" once the first complete frame is in. The kill test ends
// it with SIGKILL, the way a crash would.
//
//   take_until_killed RAW_FILE [--live]

#include "capture/CaptureSession.h"
#include "capture/MakeFilter.h"
#include "platform/audio/PulseAudioCapture.h"
#include "platform/screen/x11/X11ScreenService.h"

#include <QCoreApplication>
#include <QTimer>

#include <cstdio>

namespace {

// The takes' picture rate.
constexpr int kFramesPerSecond = 30;

constexpr int kPollMs = 20;

QCoro::Task<> record(CaptureSession& session, const FilterResult& f)
{
    platform::StreamConfiguration config;
    config.captureMicrophone = true;
    config.microphoneCaptureDeviceID = "test-mic";
    try {
        co_await session.start(f.filter, config, true);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "take_until_killed: %s\n", e.what());
        QCoreApplication::exit(1);
    }
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: take_until_killed RAW_FILE\n");
        return 2;
    }
    platform::Services services;
    services.screen = std::make_shared<platform::X11ScreenService>();
    services.audioCapture = std::make_shared<platform::PulseAudioCapture>();
    const FilterResult f = makeScreenFilter(services.screen->shareableContent(false, true), *services.screen);
    CaptureSession::Output output;
    output.liveMix = argc > 2 && QByteArray(argv[2]) == "--live";
    CaptureSession session(services, QString::fromLocal8Bit(argv[1]), platform::media::PictureFormat{f.width, f.height, kFramesPerSecond}, output);
    auto recording = record(session, f);

    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (session.videoTimeNow()) {
            std::printf("recording\n");
            std::fflush(stdout);
            poll.stop();
        }
    });
    poll.start(kPollMs);
    return app.exec();
}
