#include "support/FlashBeepOffsets.h"

#include "support/MovieProbe.h"

#include <QProcess>
#include <QRegularExpression>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <limits>

namespace flashbeep {

namespace {

constexpr int kToolTimeoutMs = 300'000;
constexpr double kBeepHz = 1000;
// Four periods of the beep: short enough to place its start within a couple
// of milliseconds, long enough to tell it from other sound.
constexpr double kOnsetWindowSeconds = 0.004;
constexpr double kOnsetStepSeconds = 0.0005;
// A beep holds its tone at least this long after its start...
constexpr double kSteadySeconds = 0.08;
// ...and was silent at least this long before it.
constexpr double kQuietBeforeSeconds = 0.05;
// The beep's loudness is the loudest steady stretch of 1 kHz in the file; an
// onset crosses this share of it.
constexpr double kOnsetShare = 0.5;
// A stretch of sound below this share of the beep's loudness does not count as steady.
constexpr double kSteadyShare = 0.6;
// Beeps quieter than this are no beeps (a file without any).
constexpr double kMinBeepLevel = 0.01;
constexpr double kPairMaxApartSeconds = 1.0;

double median(std::vector<double> values)
{
    if (values.empty())
        return std::numeric_limits<double>::quiet_NaN();
    std::sort(values.begin(), values.end());
    const size_t mid = values.size() / 2;
    return values.size() % 2 ? values[mid] : (values[mid - 1] + values[mid]) / 2;
}

double level(const std::vector<float>& mono, double from, double to)
{
    return movieprobe::toneLevel(mono, kBeepHz, from, to);
}

// The loudness of the beep: the loudest steady stretch of 1 kHz.
double beepLevel(const std::vector<float>& mono)
{
    double loudest = 0;
    for (double t = 0; t + kSteadySeconds <= movieprobe::seconds(mono); t += kSteadySeconds / 4)
        loudest = std::max(loudest, level(mono, t, t + kSteadySeconds));
    return loudest;
}

QString runForErrors(const QStringList& arguments)
{
    QProcess p;
    p.start("ffmpeg", arguments);
    p.waitForFinished(kToolTimeoutMs);
    return QString::fromUtf8(p.readAllStandardError());
}

double audioStartSeconds(const QString& path, int audioTrack)
{
    QProcess p;
    p.start("ffprobe", {"-v", "error", "-select_streams", QString("a:%1").arg(audioTrack), "-show_entries",
                        "stream=start_time", "-of", "csv=p=0", path});
    p.waitForFinished(kToolTimeoutMs);
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed().toDouble();
}

} // namespace

std::vector<double> Measurement::offsetsMs() const
{
    std::vector<double> offsets;
    for (const Pair& p : pairs)
        offsets.push_back(p.offsetMs());
    return offsets;
}

QString Measurement::summary() const
{
    const std::vector<double> offsets = offsetsMs();
    if (offsets.empty())
        return QString("no pairs (%1 flashes, %2 beeps)").arg(flashes.size()).arg(beeps.size());
    const auto [low, high] = std::minmax_element(offsets.begin(), offsets.end());
    return QString("%1 pairs, offsets min %2 median %3 max %4 spread %5 ms; unpaired: %6 flashes, %7 beeps")
        .arg(offsets.size())
        .arg(*low, 0, 'f', 1)
        .arg(median(offsets), 0, 'f', 1)
        .arg(*high, 0, 'f', 1)
        .arg(*high - *low, 0, 'f', 1)
        .arg(unpairedFlashes)
        .arg(unpairedBeeps);
}

QString Measurement::pairsListing() const
{
    QString text;
    for (const Pair& p : pairs)
        text += QString::asprintf("  flash at %8.3f s: beep %+6.1f ms\n", p.flashSeconds, p.offsetMs());
    return text;
}

std::vector<double> flashOnsets(const std::vector<std::pair<double, double>>& meanLumaByTime)
{
    if (meanLumaByTime.empty())
        return {};
    const auto [darkest, brightest] =
        std::minmax_element(meanLumaByTime.begin(), meanLumaByTime.end(),
                            [](const auto& a, const auto& b) { return a.second < b.second; });
    const double middle = (darkest->second + brightest->second) / 2;
    std::vector<double> onsets;
    bool bright = true; // a take that begins bright has no onset there
    for (const auto& [seconds, luma] : meanLumaByTime) {
        const bool nowBright = luma > middle;
        if (nowBright && !bright)
            onsets.push_back(seconds);
        bright = nowBright;
    }
    return onsets;
}

std::vector<double> beepOnsets(const std::vector<float>& mono, double startSeconds)
{
    const double loudness = beepLevel(mono);
    if (loudness < kMinBeepLevel)
        return {};
    std::vector<double> onsets;
    double lastLoud = -std::numeric_limits<double>::infinity();
    const double end = movieprobe::seconds(mono) - kSteadySeconds - kOnsetWindowSeconds;
    for (double t = 0; t < end; t += kOnsetStepSeconds) {
        if (level(mono, t, t + kOnsetWindowSeconds) < kOnsetShare * loudness)
            continue;
        const bool wasQuiet = t - lastLoud > kQuietBeforeSeconds;
        lastLoud = t;
        if (wasQuiet &&
            level(mono, t + kOnsetWindowSeconds, t + kOnsetWindowSeconds + kSteadySeconds) >= kSteadyShare * loudness)
            // The window is half full of the beep when it crosses half the beep's level.
            onsets.push_back(startSeconds + t + kOnsetWindowSeconds * (1 - kOnsetShare));
    }
    return onsets;
}

std::vector<Pair> pairUp(const std::vector<double>& flashes, const std::vector<double>& beeps, double maxApartSeconds)
{
    const auto nearest = [](const std::vector<double>& among, double t) {
        return std::min_element(among.begin(), among.end(),
                                [t](double a, double b) { return std::abs(a - t) < std::abs(b - t); });
    };
    std::vector<Pair> pairs;
    for (double flash : flashes) {
        const auto beep = nearest(beeps, flash);
        if (beep == beeps.end() || std::abs(*beep - flash) > maxApartSeconds)
            continue;
        if (*nearest(flashes, *beep) != flash)
            continue; // another flash is nearer to this beep
        pairs.push_back({flash, *beep});
    }
    return pairs;
}

std::vector<std::pair<double, double>> meanLuma(const QString& path)
{
    // Every decoded picture passes the filter; -copyts keeps the file's own times.
    const QString log = runForErrors({"-hide_banner", "-nostdin", "-copyts", "-i", path, "-map", "0:v:0", "-vf",
                                      "scale=80:60:flags=area,showinfo", "-f", "null", "-"});
    static const QRegularExpression line(R"(pts_time:\s*(-?[0-9.e+-]+).*mean:\[(\d+))");
    std::vector<std::pair<double, double>> pictures;
    for (const QString& text : log.split('\n'))
        if (const auto m = line.match(text); m.hasMatch() && text.contains("Parsed_showinfo"))
            pictures.emplace_back(m.captured(1).toDouble(), m.captured(2).toDouble());
    return pictures;
}

Measurement measure(const QString& path, int audioTrack)
{
    Measurement m;
    m.flashes = flashOnsets(meanLuma(path));
    m.beeps = beepOnsets(movieprobe::audio(path, audioTrack, 1), audioStartSeconds(path, audioTrack));
    m.pairs = pairUp(m.flashes, m.beeps, kPairMaxApartSeconds);
    m.unpairedFlashes = int(m.flashes.size() - m.pairs.size());
    m.unpairedBeeps = int(m.beeps.size() - m.pairs.size());
    return m;
}

} // namespace flashbeep
