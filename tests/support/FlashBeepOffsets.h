#pragma once

#include <QString>

#include <utility>
#include <vector>

// How far a movie's sound is from its picture, measured on a recording of the
// fixture window that turns white while its own 1 kHz beep is heard: every
// flash's first white picture is paired with the beep that starts nearest to
// it. Reads files with the ffmpeg and ffprobe programs, as a person checking
// a recording would.
namespace flashbeep {

// One beep and its flash, both in seconds on the file's time line.
struct Pair {
    double flashSeconds = 0;
    double beepSeconds = 0;
    // Positive: the beep is heard after the flash is seen.
    double offsetMs() const { return (beepSeconds - flashSeconds) * 1000; }
};

struct Measurement {
    std::vector<double> flashes; // onsets, seconds
    std::vector<double> beeps;
    std::vector<Pair> pairs;
    int unpairedFlashes = 0;
    int unpairedBeeps = 0;

    std::vector<double> offsetsMs() const;
    // "N pairs, offsets min/median/max ... spread ... ms", and what was unpaired.
    QString summary() const;
    // Every pair on a line of its own: the flash's time and the offset.
    QString pairsListing() const;
};

// --- Finding onsets -------------------------------------------------------------

// The times at which the picture turns bright: each frame's mean luma, as
// (seconds, mean) in presentation order, against the midpoint of the
// darkest and brightest frame.
std::vector<double> flashOnsets(const std::vector<std::pair<double, double>>& meanLumaByTime);

// The times at which a 1 kHz beep begins in 48 kHz mono samples whose first
// sample is at `startSeconds`. A beep is steady for most of its 100 ms, which
// speech and other tones are not.
std::vector<double> beepOnsets(const std::vector<float>& mono, double startSeconds);

// Each flash with the beep nearest to it, when that is within `maxApartSeconds`
// and no nearer flash claims it.
std::vector<Pair> pairUp(const std::vector<double>& flashes, const std::vector<double>& beeps,
                         double maxApartSeconds);

// --- Reading files ----------------------------------------------------------------

// Each picture of the first video track: its time and mean luma.
std::vector<std::pair<double, double>> meanLuma(const QString& path);

// Flashes of the first video track against beeps of the n-th audio track
// (the movie has one; the tracks file has the application's sound first).
Measurement measure(const QString& path, int audioTrack = 0);

} // namespace flashbeep
