#pragma once

#include <QString>

#include <cstdint>

namespace platform::media {

// What a movie writer's sound track is: AAC at this rate, channel count and
// bit rate, with a name players show for the track.
struct AudioSettings {
    int sampleRate = 48000;
    int channelCount = 2;
    int64_t bitRate = 0; // bits per second
    QString trackName;
    bool isDefaultTrack = false; // the one a player plays when it plays one
};

} // namespace platform::media
