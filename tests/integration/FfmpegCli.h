#pragma once

// Makes and inspects media files with the ffmpeg and ffprobe programs, so the
// tests check our files with tools that share no code path with ours.

#include <QByteArray>
#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <vector>

namespace ffcli {

// Runs a program with arguments and gives its standard output; a failure to
// run or a non-zero exit fails the current test.
QByteArray run(const QString& program, const QStringList& arguments);

// One audio track of a generated movie: a sine tone (0 Hz: silence).
struct Tone {
    double frequency = 0;
    int channels = 2;
    double amplitude = 0.125;
};

// A raw movie as the capture session writes it: fragmented MP4 with H.264
// video (320x240, 30 fps) and one AAC track per tone, `seconds` long.
void makeRawMovie(const QString& path, double seconds, const std::vector<Tone>& tracks, bool withVideo = true);

// An announcement-like file: a mono 16-bit CAF at 22050 Hz holding a tone.
void makeToneCaf(const QString& path, double frequency, double seconds, double amplitude = 0.5);

// ffprobe's view of the file: {"streams": [...], "format": {...}}.
QJsonObject probe(const QString& path);

// The first audio track decoded to 48 kHz float, interleaved with `channels`.
std::vector<float> decodeAudio(const QString& path, int channels);

// Size and checksum of every packet of the first video track, in order.
QStringList videoPacketChecksums(const QString& path);

// The file's top-level MP4 boxes in order ("ftyp", "moov", "mdat", ...).
QStringList topLevelBoxes(const QString& path);

// The amplitude of the `frequency` component of one channel of interleaved
// 48 kHz samples between two times.
double toneAmplitude(const std::vector<float>& samples, int channels, int channel, double frequency, double from,
                     double to);

// The time of the first sample whose magnitude reaches `threshold` (-1: none).
double firstLoudTime(const std::vector<float>& samples, int channels, float threshold);

// The time just after the last such sample (-1: none).
double lastLoudTime(const std::vector<float>& samples, int channels, float threshold);

} // namespace ffcli
