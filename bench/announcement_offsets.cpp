// Where a saved movie's announcements are heard against where its take's log
// placed them. Each announcement is rendered again (the same voice says the
// same words the same way) and found in the movie's sound by the lag of the
// strongest cross-correlation within a second of its logged place, so it is
// found under the application's sound and the microphone as well. Prints one
// line per announcement and fails when one is off by more than a frame.
//
//   announcement_offsets MOVIE LOG

#include "audio/Speaker.h"
#include "platform/Services.h"
#include "platform/desktop/Paths.h"

#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QRegularExpression>

#include <qcoro/qcorotask.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <cstdio>
#include <vector>

namespace {

constexpr int kRateHz = 48000;
constexpr double kSearchSeconds = 0.5;
constexpr double kFrameSeconds = 1.0 / 30;

struct Placed {
    QString text;
    double atSeconds = 0;
};

// Each "… announcement at T s" line with the words rendered last before it.
std::vector<Placed> placedAnnouncements(const QString& logPath)
{
    QFile log(logPath);
    if (!log.open(QIODevice::ReadOnly))
        return {};
    const QRegularExpression rendered(R"re(rendered "(.*)" \()re");
    const QRegularExpression placed(R"(announcement at ([\d.]+) s)");
    std::vector<Placed> found;
    QString lastRendered;
    for (const QString& line : QString::fromUtf8(log.readAll()).split('\n')) {
        if (auto m = rendered.match(line); m.hasMatch())
            lastRendered = m.captured(1);
        else if (auto p = placed.match(line); p.hasMatch())
            found.push_back({lastRendered, p.captured(1).toDouble()});
    }
    return found;
}

// Mono 48 kHz samples of `path` from `fromSeconds`, at most `forSeconds` long.
std::vector<float> monoSamples(const QString& path, double fromSeconds, double forSeconds)
{
    QProcess ffmpeg;
    ffmpeg.start("ffmpeg", {"-v", "error", "-ss", QString::number(std::max(0.0, fromSeconds), 'f', 6), "-t",
                            QString::number(forSeconds, 'f', 6), "-i", path, "-map", "0:a:0", "-ac", "1", "-ar",
                            QString::number(kRateHz), "-f", "f32le", "-"});
    ffmpeg.waitForFinished(-1);
    const QByteArray bytes = ffmpeg.readAllStandardOutput();
    std::vector<float> samples(size_t(bytes.size()) / sizeof(float));
    std::memcpy(samples.data(), bytes.constData(), samples.size() * sizeof(float));
    return samples;
}

// The lag, in samples, at which `speech` matches `heard` best.
size_t bestLag(const std::vector<float>& heard, const std::vector<float>& speech)
{
    size_t best = 0;
    double bestScore = -INFINITY;
    for (size_t lag = 0; lag + speech.size() <= heard.size(); ++lag) {
        double score = 0;
        for (size_t i = 0; i < speech.size(); ++i)
            score += double(speech[i]) * heard[lag + i];
        if (score > bestScore) {
            bestScore = score;
            best = lag;
        }
    }
    return best;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: announcement_offsets MOVIE LOG\n");
        return 2;
    }
    QGuiApplication app(argc, argv);
    platform::Paths::createApplicationFolders();
    const QString movie = argv[1];
    const std::vector<Placed> placed = placedAnnouncements(argv[2]);
    if (placed.empty()) {
        std::fprintf(stderr, "no announcement in the log\n");
        return 1;
    }
    Speaker speaker(platform::linuxServices().speech);
    bool allWithinAFrame = true;
    for (const Placed& p : placed) {
        auto rendering = speaker.render(p.text);
        const std::optional<QString> file = QCoro::waitFor(rendering);
        if (!file) {
            std::fprintf(stderr, "could not render \"%s\"\n", qPrintable(p.text));
            return 1;
        }
        const std::vector<float> speech = monoSamples(*file, 0, 60);
        QFile::remove(*file);
        const double from = std::max(0.0, p.atSeconds - kSearchSeconds);
        const std::vector<float> heard =
            monoSamples(movie, from, double(speech.size()) / kRateHz + 2 * kSearchSeconds);
        const double heardAt = from + double(bestLag(heard, speech)) / kRateHz;
        const double offBy = heardAt - p.atSeconds;
        allWithinAFrame = allWithinAFrame && std::abs(offBy) <= kFrameSeconds;
        std::printf("\"%s\": logged at %.2f s, heard at %.4f s, off by %+.1f ms\n", qPrintable(p.text), p.atSeconds,
                    heardAt, offBy * 1000);
    }
    return allWithinAFrame ? 0 : 1;
}
