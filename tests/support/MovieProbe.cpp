#include "support/MovieProbe.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

namespace movieprobe {

namespace {

constexpr int kToolTimeoutMs = 120'000;

QByteArray run(const QString& program, const QStringList& args)
{
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(kToolTimeoutMs) || p.exitStatus() != QProcess::NormalExit)
        return {};
    return p.readAllStandardOutput();
}

} // namespace

QList<Stream> streams(const QString& path)
{
    const QByteArray json = run("ffprobe", {"-v", "error", "-count_packets", "-show_streams", "-of", "json", path});
    QList<Stream> result;
    for (const QJsonValue& value : QJsonDocument::fromJson(json).object().value("streams").toArray()) {
        const QJsonObject o = value.toObject();
        Stream s;
        s.codecType = o.value("codec_type").toString();
        s.codecName = o.value("codec_name").toString();
        s.profile = o.value("profile").toString();
        s.width = o.value("width").toInt();
        s.height = o.value("height").toInt();
        s.channels = o.value("channels").toInt();
        s.sampleRate = o.value("sample_rate").toString().toInt();
        s.durationSeconds = o.value("duration").toString().toDouble();
        s.packets = o.value("nb_read_packets").toString().toLongLong();
        s.handlerName = o.value("tags").toObject().value("handler_name").toString();
        s.isDefault = o.value("disposition").toObject().value("default").toInt() == 1;
        result.append(s);
    }
    return result;
}

double readableVideoSeconds(const QString& path)
{
    const QByteArray out = run("ffprobe", {"-v", "error", "-select_streams", "v:0", "-show_entries",
                                           "packet=pts_time,duration_time", "-of", "csv=p=0", path});
    double last = 0;
    for (const QByteArray& line : out.split('\n')) {
        const QList<QByteArray> fields = line.split(',');
        if (fields.isEmpty() || fields[0].isEmpty())
            continue;
        const double end = fields[0].toDouble() + (fields.size() > 1 ? fields[1].toDouble() : 0);
        last = std::max(last, end);
    }
    return last;
}

std::vector<float> audio(const QString& path, int audioTrack)
{
    const QByteArray raw = run("ffmpeg", {"-v", "error", "-i", path, "-map", QString("0:a:%1").arg(audioTrack), "-af",
                                          "pan=mono|c0=c0", "-ar", QString::number(kSampleRate), "-f", "f32le", "-"});
    std::vector<float> samples(size_t(raw.size()) / sizeof(float));
    std::memcpy(samples.data(), raw.constData(), samples.size() * sizeof(float));
    return samples;
}

QImage picture(const QString& path, double seconds)
{
    const QByteArray png = run("ffmpeg", {"-v", "error", "-ss", QString::number(seconds), "-i", path, "-frames:v", "1",
                                          "-f", "image2pipe", "-vcodec", "png", "-"});
    return QImage::fromData(png, "PNG").convertToFormat(QImage::Format_RGB32);
}

double toneLevel(const std::vector<float>& samples, double hz, double fromSeconds, double toSeconds)
{
    const size_t from = size_t(std::max(0.0, fromSeconds) * kSampleRate);
    const size_t to = std::min(samples.size(), size_t(std::max(0.0, toSeconds) * kSampleRate));
    if (to <= from)
        return 0;
    const double w = 2 * std::numbers::pi * hz / kSampleRate;
    const double coeff = 2 * std::cos(w);
    double s1 = 0, s2 = 0;
    for (size_t i = from; i < to; ++i) {
        const double s0 = samples[i] + coeff * s1 - s2;
        s2 = s1;
        s1 = s0;
    }
    const double power = s1 * s1 + s2 * s2 - coeff * s1 * s2;
    return 2 * std::sqrt(std::max(0.0, power)) / double(to - from);
}

double rms(const std::vector<float>& samples, double fromSeconds, double toSeconds)
{
    const size_t from = size_t(std::max(0.0, fromSeconds) * kSampleRate);
    const size_t to = std::min(samples.size(), size_t(std::max(0.0, toSeconds) * kSampleRate));
    if (to <= from)
        return 0;
    double sum = 0;
    for (size_t i = from; i < to; ++i)
        sum += double(samples[i]) * samples[i];
    return std::sqrt(sum / double(to - from));
}

} // namespace movieprobe
