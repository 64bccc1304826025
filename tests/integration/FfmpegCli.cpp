/*
 * Generates test media and turns files back into plain values that a test can compare. Whatever
 * needs ffmpeg or ffprobe goes through run(), which reports a failed tool as a non-fatal test
 * failure and returns no bytes, so its callers carry on and give empty results. Samples from
 * decodeAudio() are meant for toneAmplitude(), firstLoudTime() and lastLoudTime(), which convert
 * between sample positions and seconds with kRate and so hold only for audio at that rate.
 * topLevelBoxes() reads the file's bytes itself.
 */
#include "FfmpegCli.h"

#include <QFile>
#include <QJsonDocument>
#include <QProcess>

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace ffcli {

namespace {
constexpr int kRate = 48000;
constexpr int kToolTimeoutMs = 120000;
const QStringList kQuiet = {"-hide_banner", "-loglevel", "error", "-nostdin"};
} // namespace

QByteArray run(const QString& program, const QStringList& arguments)
{
    QProcess p;
    p.start(program, arguments);
    // waitForFinished() is also false when the program could not be started, so a missing tool
    // ends up here like a timeout or a non-zero exit.
    if (!p.waitForFinished(kToolTimeoutMs) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        ADD_FAILURE() << program.toStdString() << " " << arguments.join(' ').toStdString() << "\n"
                      << p.readAllStandardError().toStdString();
        return {};
    }
    return p.readAllStandardOutput();
}

void makeRawMovie(const QString& path, double seconds, const std::vector<Tone>& tracks, bool withVideo)
{
    const QString d = QString::number(seconds);
    QStringList args = kQuiet + QStringList{"-y"};
    if (withVideo)
        args << "-f"
             << "lavfi"
             << "-i"
             << "testsrc=size=320x240:rate=30:duration=" + d;
    for (const Tone& t : tracks) {
        // One expression per channel, so every channel carries the tone at full level.
        const QString wave = QString("%1*sin(2*PI*%2*t)").arg(t.amplitude).arg(t.frequency);
        QStringList channels;
        for (int c = 0; c < t.channels; ++c)
            channels << wave;
        args << "-f"
             << "lavfi"
             << "-i" << QString("aevalsrc=%1:s=48000:d=%2").arg(channels.join('|'), d);
    }
    // ffmpeg numbers inputs in the order of their -i options: with video and two tones the maps
    // are 0:v, 1:a and 2:a, without video the tones begin at 0.
    int input = 0;
    if (withVideo)
        args << "-map" << QString("%1:v").arg(input++);
    for (std::size_t i = 0; i < tracks.size(); ++i)
        args << "-map" << QString("%1:a").arg(input++);
    // At 30 frames a second, -g 30 keeps keyframes at most one second apart, and frag_keyframe
    // below cuts a fragment at each video keyframe.
    if (withVideo)
        args << "-c:v"
             << "libx264"
             << "-preset"
             << "veryfast"
             << "-pix_fmt"
             << "yuv420p"
             << "-g"
             << "30";
    args << "-c:a"
         << "aac"
         << "-b:a"
         << "128k";
    args << "-movflags"
         << "frag_keyframe+delay_moov+default_base_moof"
         << "-f"
         << "mp4" << path;
    run("ffmpeg", args);
}

void makeToneCaf(const QString& path, double frequency, double seconds, double amplitude)
{
    run("ffmpeg",
        kQuiet +
            QStringList{"-y", "-f", "lavfi", "-i",
                        QString("aevalsrc=%1*sin(2*PI*%2*t):s=22050:d=%3").arg(amplitude).arg(frequency).arg(seconds),
                        "-c:a", "pcm_s16le", "-ac", "1", "-f", "caf", path});
}

QJsonObject probe(const QString& path)
{
    const QByteArray json = run("ffprobe", {"-v", "error", "-show_streams", "-show_format", "-of", "json", path});
    return QJsonDocument::fromJson(json).object();
}

std::vector<float> decodeAudio(const QString& path, int channels)
{
    const QByteArray pcm =
        run("ffmpeg", kQuiet + QStringList{"-i", path, "-map", "0:a:0", "-ac", QString::number(channels), "-ar",
                                           QString::number(kRate), "-f", "f32le", "-"});
    // The division drops an incomplete last sample. The f32le bytes are then copied as they stand,
    // which relies on a little-endian machine.
    std::vector<float> samples(std::size_t(pcm.size()) / sizeof(float));
    memcpy(samples.data(), pcm.constData(), samples.size() * sizeof(float));
    return samples;
}

QStringList videoPacketChecksums(const QString& path)
{
    // With -c copy the checksums cover the encoded packets, so they stay equal only if the video
    // was not encoded again.
    const QString text = QString::fromUtf8(
        run("ffmpeg", kQuiet + QStringList{"-i", path, "-map", "0:v:0", "-c", "copy", "-f", "framemd5", "-"}));
    QStringList sums;
    for (const QString& line : text.split('\n', Qt::SkipEmptyParts)) {
        if (line.startsWith('#'))
            continue;
        // A framemd5 line holds stream, dts, pts, duration, size and checksum. The times are left
        // out, so the same packets shifted in time still compare equal.
        const QStringList fields = line.split(',');
        if (fields.size() >= 6)
            sums << fields[4].trimmed() + " " + fields[5].trimmed(); // size, checksum
    }
    return sums;
}

QStringList topLevelBoxes(const QString& path)
{
    QFile f(path);
    QStringList boxes;
    if (!f.open(QIODevice::ReadOnly))
        return boxes;
    qint64 at = 0;
    // At least 8 bytes must remain, which is what the size and the type take; the bytes 00 00 00
    // 18 "ftyp" give a size of 24 and move on to offset 24.
    while (at + 8 <= f.size()) {
        f.seek(at);
        const QByteArray head = f.read(16);
        quint64 size =
            (quint64(uchar(head[0])) << 24) | (uchar(head[1]) << 16) | (uchar(head[2]) << 8) | uchar(head[3]);
        boxes << QString::fromLatin1(head.mid(4, 4));
        // A size of 1 means that the real size is the 64-bit big-endian number after the type.
        if (size == 1 && head.size() == 16) {
            size = 0;
            for (int i = 8; i < 16; ++i)
                size = (size << 8) | uchar(head[i]);
        }
        // Size 0 means a box that runs to the end of the file, and other sizes below 8 cannot hold
        // a header. The box is already listed; going on with 0 would loop forever.
        if (size < 8)
            break;
        at += qint64(size);
    }
    return boxes;
}

double toneAmplitude(const std::vector<float>& samples, int channels, int channel, double frequency, double from,
                     double to)
{
    const std::size_t first = std::size_t(from * kRate);
    const std::size_t last = std::min(samples.size() / channels, std::size_t(to * kRate));
    // Correlating with both cosine and sine makes the result independent of the tone's phase. A
    // tone of amplitude 0.125 over N samples sums to about N * 0.125 / 2, which the factor 2 / N
    // brings back to 0.125; whole periods make this exact.
    double re = 0, im = 0;
    for (std::size_t n = first; n < last; ++n) {
        const double phase = 2 * std::numbers::pi * frequency * double(n) / kRate;
        re += samples[n * channels + channel] * std::cos(phase);
        im -= samples[n * channels + channel] * std::sin(phase);
    }
    const double count = double(last > first ? last - first : 1);
    return 2 * std::hypot(re, im) / count;
}

double firstLoudTime(const std::vector<float>& samples, int channels, float threshold)
{
    for (std::size_t i = 0; i < samples.size(); ++i)
        if (std::fabs(samples[i]) >= threshold)
            return double(i / channels) / kRate;
    return -1;
}

double lastLoudTime(const std::vector<float>& samples, int channels, float threshold)
{
    // The index is unsigned, so it is tested before it is decremented. Adding 1 gives the end of
    // the frame: frame 47999 yields 1.0 s.
    for (std::size_t i = samples.size(); i-- > 0;)
        if (std::fabs(samples[i]) >= threshold)
            return double(i / channels + 1) / kRate;
    return -1;
}

} // namespace ffcli
