#pragma once

#include <QImage>
#include <QList>
#include <QString>

#include <vector>

// Looks into movie files with the ffprobe and ffmpeg programs, the way a
// person checking a recording would.
namespace movieprobe {

struct Stream {
    QString codecType; // "video", "audio"
    QString codecName; // "h264", "aac"
    QString profile;   // "High", "LC"
    int width = 0;
    int height = 0;
    int channels = 0;
    int sampleRate = 0;
    double durationSeconds = 0;
    qint64 packets = 0;
    QString handlerName;
    bool isDefault = false;
};

// The file's streams in file order; empty when ffprobe cannot read it.
QList<Stream> streams(const QString& path);

// Seconds of the file as ffmpeg reads it to the end (decoding everything):
// the last video packet's end.
double readableVideoSeconds(const QString& path);

// The first channel of the n-th audio track as 48 kHz float; empty when unreadable.
std::vector<float> audio(const QString& path, int audioTrack);

// One picture at `seconds`, as RGB; null when unreadable.
QImage picture(const QString& path, double seconds);

constexpr int kSampleRate = 48000;

// Amplitude of the sine at `hz` in [fromSeconds, toSeconds) (Goertzel); a
// full-scale sine gives 1.
double toneLevel(const std::vector<float>& samples, double hz, double fromSeconds, double toSeconds);

// Root mean square in [fromSeconds, toSeconds).
double rms(const std::vector<float>& samples, double fromSeconds, double toSeconds);

inline double seconds(const std::vector<float>& samples)
{
    return double(samples.size()) / kSampleRate;
}

} // namespace movieprobe
