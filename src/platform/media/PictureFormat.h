#pragma once

#include <cstdint>

namespace platform::media {

// How well a take's pictures are kept, for the room they take: three steps of
// the encoder's average bit rate (PictureFormat::averageBitRate).
enum class PictureQuality { smallerFile, standard, best };

// One take's pictures: their size, how many a second at most, and how well
// they are kept. Decided once per take from the settings and the source; the
// screen stream paces itself by it, the encoder codes at its rate and bit
// rate, and the file gives a picture whose successor is not known yet its
// length.
struct PictureFormat {
    int width = 0; // pixels, even
    int height = 0;
    int framesPerSecond = 0;
    PictureQuality quality = PictureQuality::standard;

    // The encoder's average bit rate, in bits a second: 4 a second per pixel
    // at 30 pictures a second, clamped to 4 to 20 Mbit/s; then times 1.5 at
    // 60 pictures a second (rate r: 1 + (r - 30) / 60), and times 0.5 for
    // "Smaller file" or 2 for "Best", the clamp's ends included.
    int64_t averageBitRate() const;
    // The time between two pictures at the format's rate.
    int64_t frameIntervalNs() const;
    double frameIntervalSeconds() const;
};

} // namespace platform::media
