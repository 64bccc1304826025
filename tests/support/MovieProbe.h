#pragma once

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QString>
#include <QStringList>

#include <vector>

// Makes and looks into media files with the ffmpeg and ffprobe programs, the
// way a person checking a recording would: the tests check our files with tools
// that share no code path with ours. The readers give empty results for a file
// the tools cannot read, so a file still being written can be polled.
namespace movieprobe {

constexpr int kSampleRate = 48000;

// Runs a program with arguments and gives its standard output; a failure to
// run or a non-zero exit fails the current test.
QByteArray run(const QString& program, const QStringList& arguments);

// --- Making files -------------------------------------------------------------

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

// --- Reading files ------------------------------------------------------------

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

// The file's streams in file order.
QList<Stream> streams(const QString& path);

// The whole file's duration as its container states it.
double durationSeconds(const QString& path);

// Seconds of the file as ffmpeg reads it to the end (decoding everything):
// the last video packet's end.
double readableVideoSeconds(const QString& path);

// The n-th audio track as 48 kHz float: its first channel when `channels` is
// 1, otherwise mixed to `channels` interleaved ones.
std::vector<float> audio(const QString& path, int audioTrack = 0, int channels = 1);

// One picture at `seconds`, as RGB; null when unreadable.
QImage picture(const QString& path, double seconds);

// When each picture of the first video track is shown, in order.
std::vector<double> pictureTimes(const QString& path);

// How many pictures of the first video track shown from `fromSeconds` to
// `toSeconds` differ visibly from the one before them: a picture the screen
// sent anew, not one repeated while it stood still (compression's noise
// alone does not count).
int changedPictures(const QString& path, double fromSeconds, double toSeconds);

// When each key frame of the first video track is shown, in order.
std::vector<double> keyFrameTimes(const QString& path);

// Size and checksum of every packet of the first video track, in order.
QStringList videoPacketChecksums(const QString& path);

// The file's top-level MP4 boxes in order ("ftyp", "moov", "mdat", ...).
QStringList topLevelBoxes(const QString& path);

// The lengths a movie's index states, in seconds: its movie header's, and
// for each track in file order its track header's (what its edits show) and
// its media header's (what its samples last). Empty for a file without one.
struct StatedLengths {
    double movie = 0;
    std::vector<double> trackShown;
    std::vector<double> trackMedia;
};
StatedLengths statedLengths(const QString& path);

// A movie finished after its take: its one index ahead of its one media box,
// with what is left of the room inserted for the index between them, or
// nothing where the movie was copied.
bool indexAheadOfMedia(const QString& path);

// --- Measuring 48 kHz samples ---------------------------------------------------

// Amplitude of the sine at `hz` in [fromSeconds, toSeconds) of one channel of
// `channels` interleaved ones (Goertzel); a full-scale sine gives 1.
double toneLevel(const std::vector<float>& samples, double hz, double fromSeconds, double toSeconds, int channels = 1,
                 int channel = 0);

// The mean of toneLevel over consecutive blocks of `blockSeconds` in
// [fromSeconds, toSeconds): a jump in the sine's phase (a sound track moved by
// a few milliseconds to keep it in step with the pictures) cancels only
// within the block it falls in, where over the whole span it can cancel most
// of the sine.
double toneLevelInBlocks(const std::vector<float>& samples, double hz, double fromSeconds, double toSeconds,
                         int channels = 1, int channel = 0, double blockSeconds = 0.1);

// Root mean square of mono samples in [fromSeconds, toSeconds).
double rms(const std::vector<float>& samples, double fromSeconds, double toSeconds);

// The time of the first sample whose magnitude reaches `threshold` (-1: none).
double firstLoudTime(const std::vector<float>& samples, int channels, float threshold);

// The time just after the last such sample (-1: none).
double lastLoudTime(const std::vector<float>& samples, int channels, float threshold);

inline double seconds(const std::vector<float>& samples)
{
    return double(samples.size()) / kSampleRate;
}

} // namespace movieprobe
