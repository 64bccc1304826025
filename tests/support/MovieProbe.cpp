/*
 * Makes short test movies and sounds with ffmpeg, then reads movies back to say what is in them.
 * Making goes through run(), which fails the current test when the tool fails; the readers go
 * through read(), which hands on whatever a tool could get out of a damaged file. Box order and
 * stated lengths come from walking the MP4 bytes directly, without a tool. Decoded sound is a
 * vector of interleaved floats at kSampleRate, and the level and loudness functions turn seconds
 * into positions in it. No state is kept between calls, so they can come in any order.
 */
#include "support/MovieProbe.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>
#include <optional>
#include <tuple>
#include <utility>

namespace movieprobe {

namespace {

constexpr int kToolTimeoutMs = 120'000;
// Pictures are compared a quarter of their size each way, in grey: a pixel
// then averages 16, which evens out x264's noise on a still picture, while a
// 40-pixel square that moved by 4 still changes whole rows of them.
constexpr int kCompareShrink = 4;
// A grey level that moved by more than this is a change of the picture, and
// a picture with at least this many such pixels is a new one.
constexpr int kChangedGreyLevels = 12;
// A 40-pixel square on the shrunk grid that moves by 4 uncovers one column of 10 pixels and covers
// another, 20 in all, well over this limit.
constexpr int kChangedPixels = 8;
// For ffmpeg alone. With -nostdin a tool never waits for an answer from the terminal, and the log
// level keeps the captured error text down to real errors.
const QStringList kQuiet = {"-hide_banner", "-loglevel", "error", "-nostdin"};

// The exit code says something only when `finished` is true.
struct ToolRun {
    bool finished = false; // ran to its end, with any exit code
    int exitCode = -1;
    QByteArray output;
    QString errors;
};

// Arguments go to the program without a shell, so paths with spaces and filters with | need no
// quoting. If the time runs out, QProcess's destructor kills the tool when this returns.
ToolRun runTool(const QString& program, const QStringList& arguments)
{
    QProcess p;
    p.start(program, arguments);
    // The wait also fails when the program could not be started, so a missing tool and a hung one
    // both come back as not finished.
    const bool finished = p.waitForFinished(kToolTimeoutMs) && p.exitStatus() == QProcess::NormalExit;
    return {finished, p.exitCode(), p.readAllStandardOutput(), QString::fromLocal8Bit(p.readAllStandardError())};
}

// What a reading tool got out of the file; a tool that reports errors on a
// file cut short still gives what it could read.
QByteArray read(const QString& program, const QStringList& arguments)
{
    ToolRun r = runTool(program, arguments);
    // A crash or a timeout drops even partial output. Callers see an empty array and report it as
    // zero lengths, empty lists or a null picture.
    return r.finished ? r.output : QByteArray();
}

// Empty or unreadable output gives an empty object, in which each lookup further down yields 0 or
// an empty string instead of an error.
QJsonObject probe(const QStringList& arguments)
{
    return QJsonDocument::fromJson(read("ffprobe", QStringList{"-v", "error", "-of", "json"} + arguments)).object();
}

std::vector<float> floats(const QByteArray& raw)
{
    // Bytes that do not fill a whole float at the end are dropped: 10 bytes give 2 samples.
    std::vector<float> samples(size_t(raw.size()) / sizeof(float));
    std::memcpy(samples.data(), raw.constData(), samples.size() * sizeof(float));
    return samples;
}

// [first, last) sample frames of [fromSeconds, toSeconds) within `frames`.
std::pair<size_t, size_t> span(size_t frames, double fromSeconds, double toSeconds)
{
    // Seconds are cut down to whole frames. A start past the end gives an empty span, not a
    // reversed one: with 100 frames, 150 to 200 becomes {150, 150}, so the unsigned `to - from` in
    // the callers cannot wrap around.
    const size_t from = size_t(std::max(0.0, fromSeconds) * kSampleRate);
    const size_t to = std::min(frames, size_t(std::max(0.0, toSeconds) * kSampleRate));
    return {from, std::max(from, to)};
}

} // namespace

// The strict counterpart of read(): a nonzero exit code counts as failure too. The failure is not
// fatal to the test, which goes on with an empty result.
QByteArray run(const QString& program, const QStringList& arguments)
{
    const ToolRun r = runTool(program, arguments);
    const bool ok = r.finished && r.exitCode == 0;
    if (!ok)
        ADD_FAILURE() << program.toStdString() << " " << arguments.join(' ').toStdString() << "\n"
                      << r.errors.toStdString();
    return ok ? r.output : QByteArray();
}

void makeRawMovie(const QString& path, double seconds, const std::vector<Tone>& tracks, bool withVideo)
{
    const QString d = QString::number(seconds);
    // Without -y ffmpeg would refuse to replace an existing file, since it cannot ask.
    QStringList args = kQuiet + QStringList{"-y"};
    if (withVideo)
        args << "-f"
             << "lavfi"
             << "-i"
             << "testsrc=size=320x240:rate=30:duration=" + d;
    for (const Tone& t : tracks) {
        // One expression per channel, so every channel carries the tone at full level.
        const QString wave = QString("%1*sin(2*PI*%2*t)").arg(t.amplitude).arg(t.frequency);
        // aevalsrc takes one expression per channel with | between them, so a stereo tone is the
        // same wave written twice.
        QStringList channels;
        for (int c = 0; c < t.channels; ++c)
            channels << wave;
        args << "-f"
             << "lavfi"
             << "-i" << QString("aevalsrc=%1:s=48000:d=%2").arg(channels.join('|'), d);
    }
    // Counts inputs in the order they were added above, picture first. With a picture and two
    // tones the maps are 0:v, 1:a and 2:a; without the picture the tones start at 0. Both orders
    // must change together.
    int input = 0;
    if (withVideo)
        args << "-map" << QString("%1:v").arg(input++);
    for (std::size_t i = 0; i < tracks.size(); ++i)
        args << "-map" << QString("%1:a").arg(input++);
    // At 30 pictures a second, -g 30 puts a key frame at least once a second, and the movflags
    // below start a new fragment at each.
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

// Mono 16-bit sound at 22,050 samples a second, so the tone has to stay below 11,025 Hz.
void makeToneCaf(const QString& path, double frequency, double seconds, double amplitude)
{
    run("ffmpeg",
        kQuiet +
            QStringList{"-y", "-f", "lavfi", "-i",
                        QString("aevalsrc=%1*sin(2*PI*%2*t):s=22050:d=%3").arg(amplitude).arg(frequency).arg(seconds),
                        "-c:a", "pcm_s16le", "-ac", "1", "-f", "caf", path});
}

QList<Stream> streams(const QString& path)
{
    QList<Stream> result;
    // nb_read_packets is filled in only because of -count_packets, which makes ffprobe read
    // through the whole file.
    for (const QJsonValue& value : probe({"-count_packets", "-show_streams", path}).value("streams").toArray()) {
        const QJsonObject o = value.toObject();
        Stream s;
        s.codecType = o.value("codec_type").toString();
        s.codecName = o.value("codec_name").toString();
        s.profile = o.value("profile").toString();
        s.width = o.value("width").toInt();
        s.height = o.value("height").toInt();
        s.channels = o.value("channels").toInt();
        // ffprobe writes this, the duration and the packet count as JSON strings. Calling toInt()
        // on the value directly would give 0, hence the step through toString().
        s.sampleRate = o.value("sample_rate").toString().toInt();
        s.durationSeconds = o.value("duration").toString().toDouble();
        s.packets = o.value("nb_read_packets").toString().toLongLong();
        s.handlerName = o.value("tags").toObject().value("handler_name").toString();
        s.isDefault = o.value("disposition").toObject().value("default").toInt() == 1;
        result.append(s);
    }
    return result;
}

double durationSeconds(const QString& path)
{
    return probe({"-show_format", path}).value("format").toObject().value("duration").toString().toDouble();
}

// The end of the latest packet that can actually be read, which for a file cut short may be well
// before the length its header states.
double readableVideoSeconds(const QString& path)
{
    const QByteArray out = read("ffprobe", {"-v", "error", "-select_streams", "v:0", "-show_entries",
                                            "packet=pts_time,duration_time", "-of", "csv=p=0", path});
    double last = 0;
    for (const QByteArray& line : out.split('\n')) {
        const QList<QByteArray> fields = line.split(',');
        // The output ends in a newline, which leaves an empty last line.
        if (fields.isEmpty() || fields[0].isEmpty())
            continue;
        const double end = fields[0].toDouble() + (fields.size() > 1 ? fields[1].toDouble() : 0);
        // Packets come in decoding order, so with B-frames the last one listed need not be the
        // last one shown.
        last = std::max(last, end);
    }
    return last;
}

std::vector<float> audio(const QString& path, int audioTrack, int channels)
{
    // One channel means the first channel as it is, not a mix: a plain -ac 1 would blend the
    // others in and change the measured level.
    const QStringList layout =
        channels == 1 ? QStringList{"-af", "pan=mono|c0=c0"} : QStringList{"-ac", QString::number(channels)};
    return floats(read("ffmpeg", kQuiet + QStringList{"-i", path, "-map", QString("0:a:%1").arg(audioTrack)} + layout +
                                     QStringList{"-ar", QString::number(kSampleRate), "-f", "f32le", "-"}));
}

QImage picture(const QString& path, double seconds)
{
    // With -ss ahead of -i ffmpeg seeks to a key frame and decodes on to the wanted time. A time
    // past the end yields no PNG and so a null image.
    const QByteArray png = read("ffmpeg", kQuiet + QStringList{"-ss", QString::number(seconds), "-i", path, "-frames:v",
                                                               "1", "-f", "image2pipe", "-vcodec", "png", "-"});
    return QImage::fromData(png, "PNG").convertToFormat(QImage::Format_RGB32);
}

std::vector<double> pictureTimes(const QString& path)
{
    const QString text = QString::fromUtf8(read("ffprobe", {"-v", "error", "-select_streams", "v:0", "-show_entries",
                                                            "packet=pts_time", "-of", "csv=p=0", path}));
    std::vector<double> times;
    for (const QString& line : text.split('\n', Qt::SkipEmptyParts))
        times.push_back(line.trimmed().toDouble());
    // From decoding order to the order in which the pictures are shown.
    std::sort(times.begin(), times.end());
    return times;
}

// Counts the pictures that differ from the one right before them. The first has nothing to be
// compared with, and a slow fade whose single steps stay within the grey limit counts as no
// change.
int changedPictures(const QString& path, double fromSeconds, double toSeconds)
{
    const QList<Stream> all = streams(path);
    const auto video = std::find_if(all.begin(), all.end(), [](const Stream& s) { return s.codecType == "video"; });
    if (video == all.end() || video->width < kCompareShrink || video->height < kCompareShrink)
        return 0;
    const int width = video->width / kCompareShrink;
    const int height = video->height / kCompareShrink;
    // Passthrough stops ffmpeg from dropping or repeating pictures to even out the rate. Grey raw
    // video is one byte a pixel with no padding: 320x240 becomes 80x60, or 4800 bytes a picture.
    const QByteArray grey =
        read("ffmpeg",
             kQuiet + QStringList{"-ss", QString::number(fromSeconds), "-t", QString::number(toSeconds - fromSeconds),
                                  "-i", path, "-map", "0:v:0", "-fps_mode", "passthrough", "-vf",
                                  QString("scale=%1:%2:flags=area,format=gray").arg(width).arg(height), "-f",
                                  "rawvideo", "-"});
    const qsizetype pictureBytes = qsizetype(width) * height;
    int changed = 0;
    for (qsizetype at = pictureBytes; at + pictureBytes <= grey.size(); at += pictureBytes) {
        const auto* before = reinterpret_cast<const uint8_t*>(grey.constData() + at - pictureBytes);
        const auto* now = reinterpret_cast<const uint8_t*>(grey.constData() + at);
        int moved = 0;
        for (qsizetype i = 0; i < pictureBytes && moved < kChangedPixels; ++i)
            moved += std::abs(int(now[i]) - int(before[i])) > kChangedGreyLevels;
        changed += moved >= kChangedPixels;
    }
    return changed;
}

std::vector<double> keyFrameTimes(const QString& path)
{
    const QString text = QString::fromUtf8(read("ffprobe", {"-v", "error", "-select_streams", "v:0", "-show_entries",
                                                            "packet=pts_time,flags", "-of", "csv=p=0", path}));
    std::vector<double> times;
    for (const QString& line : text.split('\n', Qt::SkipEmptyParts)) {
        const QStringList fields = line.split(',');
        // The flags field begins with K for a key frame's packet.
        if (fields.size() >= 2 && fields[1].startsWith('K'))
            times.push_back(fields[0].trimmed().toDouble());
    }
    std::sort(times.begin(), times.end());
    return times;
}

// The packets are copied, not decoded, so equal lists mean the coded video is the same byte for
// byte. Times are left out, so a shifted but otherwise untouched track still matches.
QStringList videoPacketChecksums(const QString& path)
{
    const QString text = QString::fromUtf8(
        read("ffmpeg", kQuiet + QStringList{"-i", path, "-map", "0:v:0", "-c", "copy", "-f", "framemd5", "-"}));
    QStringList sums;
    for (const QString& line : text.split('\n', Qt::SkipEmptyParts)) {
        if (line.startsWith('#'))
            continue;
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
    // Reads just the headers and seeks over the contents, so a long recording is not loaded.
    // Sixteen bytes cover the 64-bit size that follows the type when the 32-bit size is 1.
    while (at + 8 <= f.size()) {
        f.seek(at);
        const QByteArray head = f.read(16);
        quint64 size =
            (quint64(uchar(head[0])) << 24) | (uchar(head[1]) << 16) | (uchar(head[2]) << 8) | uchar(head[3]);
        // Listed before its size is checked, so a last box that is cut short still appears.
        boxes << QString::fromLatin1(head.mid(4, 4));
        if (size == 1 && head.size() == 16) {
            size = 0;
            for (int i = 8; i < 16; ++i)
                size = (size << 8) | uchar(head[i]);
        }
        if (size < 8)
            break;
        at += qint64(size);
    }
    return boxes;
}

namespace {
quint64 bigEndian(const QByteArray& bytes, qint64 at, int length)
{
    quint64 value = 0;
    for (int i = 0; i < length && at + i < bytes.size(); ++i)
        value = (value << 8) | uchar(bytes[at + i]);
    return value;
}

// The boxes directly inside [from, to) of `bytes`, as (type, payload start, end).
QList<std::tuple<QByteArray, qint64, qint64>> childBoxes(const QByteArray& bytes, qint64 from, qint64 to)
{
    // Unlike topLevelBoxes(), this leaves out a box that reaches past `to`, and the walk ends
    // there.
    QList<std::tuple<QByteArray, qint64, qint64>> boxes;
    for (qint64 at = from; at + 8 <= to;) {
        quint64 size = bigEndian(bytes, at, 4);
        qint64 payload = at + 8;
        if (size == 1) {
            size = bigEndian(bytes, at + 8, 8);
            payload += 8;
        }
        if (size < 8 || at + qint64(size) > to)
            break;
        boxes.append({bytes.mid(at + 4, 4), payload, at + qint64(size)});
        at += qint64(size);
    }
    return boxes;
}

std::optional<std::pair<qint64, qint64>> childBox(const QByteArray& bytes, qint64 from, qint64 to, const char* type)
{
    for (const auto& [t, payload, end] : childBoxes(bytes, from, to))
        if (t == type)
            return std::make_pair(payload, end);
    return std::nullopt;
}

// The duration of an mvhd, tkhd or mdhd box at `payload`, in its own units,
// and the time scale it is in (none for a tkhd, which is in the movie's).
std::pair<quint64, quint64> headerDuration(const QByteArray& bytes, qint64 payload, bool isTrackHeader)
{
    // Version 1 has 8-byte dates and durations, otherwise they take 4. For version 0 `times` is
    // payload + 12: an mvhd or mdhd has its scale there and its duration at 16, a tkhd its track
    // ID there and its duration at 20.
    const bool wide = uchar(bytes[payload]) == 1;
    const qint64 times = payload + 4 + (wide ? 16 : 8); // past version, flags and both dates
    if (isTrackHeader)
        return {bigEndian(bytes, times + 8, wide ? 8 : 4), 0}; // past track ID and a reserved word
    return {bigEndian(bytes, times + 4, wide ? 8 : 4), bigEndian(bytes, times, 4)};
}
} // namespace

StatedLengths statedLengths(const QString& path)
{
    QFile f(path);
    StatedLengths lengths;
    if (!f.open(QIODevice::ReadOnly))
        return lengths;
    const QByteArray bytes = f.readAll();
    const auto moov = childBox(bytes, 0, bytes.size(), "moov");
    const auto mvhd = moov ? childBox(bytes, moov->first, moov->second, "mvhd") : std::nullopt;
    if (!mvhd)
        return lengths;
    const auto [movieDuration, movieScale] = headerDuration(bytes, mvhd->first, false);
    // Every shown length below is divided by this scale as well.
    if (movieScale == 0)
        return lengths;
    lengths.movie = double(movieDuration) / double(movieScale);
    for (const auto& [type, payload, end] : childBoxes(bytes, moov->first, moov->second)) {
        if (type != "trak")
            continue;
        const auto tkhd = childBox(bytes, payload, end, "tkhd");
        const auto mdia = childBox(bytes, payload, end, "mdia");
        const auto mdhd = mdia ? childBox(bytes, mdia->first, mdia->second, "mdhd") : std::nullopt;
        if (!tkhd || !mdhd)
            continue;
        // The tkhd counts in the movie's scale, the mdhd in its own: 1500 at 1000 and 72,000 at
        // 48,000 are both 1.5 s. Both lists grow together, so an index means the same track in
        // each; a track without either header is in neither.
        lengths.trackShown.push_back(double(headerDuration(bytes, tkhd->first, true).first) / double(movieScale));
        const auto [mediaDuration, mediaScale] = headerDuration(bytes, mdhd->first, false);
        lengths.trackMedia.push_back(mediaScale ? double(mediaDuration) / double(mediaScale) : 0);
    }
    return lengths;
}

bool indexAheadOfMedia(const QString& path)
{
    const QStringList boxes = topLevelBoxes(path);
    // The whole list must match, so a fragmented file, with its moof boxes, gives false even
    // though its moov comes first.
    return boxes == QStringList{"ftyp", "moov", "free", "mdat"} || boxes == QStringList{"ftyp", "moov", "mdat"};
}

double toneLevel(const std::vector<float>& samples, double hz, double fromSeconds, double toSeconds, int channels,
                 int channel)
{
    const auto [from, to] = span(samples.size() / channels, fromSeconds, toSeconds);
    if (to == from)
        return 0;
    // The Goertzel algorithm: a two-step recurrence that yields the strength of one frequency
    // without a full transform. `channel` must be below `channels`.
    const double w = 2 * std::numbers::pi * hz / kSampleRate;
    const double coeff = 2 * std::cos(w);
    double s1 = 0, s2 = 0;
    for (size_t i = from; i < to; ++i) {
        const double s0 = samples[i * channels + channel] + coeff * s1 - s2;
        s2 = s1;
        s1 = s0;
    }
    // Rounding can leave this slightly below zero when the tone is absent, hence the clamp before
    // the root. A sine of amplitude A over N samples has magnitude A*N/2, so 0.5 over 4800 samples
    // gives 1200, and 2*1200/4800 is 0.5 again.
    const double power = s1 * s1 + s2 * s2 - coeff * s1 * s2;
    return 2 * std::sqrt(std::max(0.0, power)) / double(to - from);
}

double toneLevelInBlocks(const std::vector<float>& samples, double hz, double fromSeconds, double toSeconds,
                         int channels, int channel, double blockSeconds)
{
    // Each block is measured without regard to phase, so a tone that jumps in phase between blocks
    // keeps its level, where one long window would partly cancel it.
    double sum = 0;
    int blocks = 0;
    // The small allowance keeps the last block despite rounding: 0.2 + 0.1 comes out just above
    // 0.3. A shorter remainder is left out. `blockSeconds` must be above zero for the loop to end.
    for (double from = fromSeconds; from + blockSeconds <= toSeconds + 1e-9; from += blockSeconds, ++blocks)
        sum += toneLevel(samples, hz, from, from + blockSeconds, channels, channel);
    return blocks == 0 ? 0 : sum / blocks;
}

double rms(const std::vector<float>& samples, double fromSeconds, double toSeconds)
{
    // Takes every sample as a frame of its own, so the times are right for mono sound only.
    const auto [from, to] = span(samples.size(), fromSeconds, toSeconds);
    if (to == from)
        return 0;
    double sum = 0;
    for (size_t i = from; i < to; ++i)
        sum += double(samples[i]) * samples[i];
    return std::sqrt(sum / double(to - from));
}

double firstLoudTime(const std::vector<float>& samples, int channels, float threshold)
{
    // A loud sample in any channel counts. The whole-number division turns a sample index into its
    // frame: sample 5 of stereo is in frame 2.
    for (std::size_t i = 0; i < samples.size(); ++i)
        if (std::fabs(samples[i]) >= threshold)
            return double(i / channels) / kSampleRate;
    return -1;
}

double lastLoudTime(const std::vector<float>& samples, int channels, float threshold)
{
    // The decrement inside the test reaches index 0 and copes with an empty vector, though the
    // index is unsigned. The + 1 gives the end of the frame, where firstLoudTime() gives the
    // start.
    for (std::size_t i = samples.size(); i-- > 0;)
        if (std::fabs(samples[i]) >= threshold)
            return double(i / channels + 1) / kSampleRate;
    return -1;
}

} // namespace movieprobe
