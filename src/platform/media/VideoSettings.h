#pragma once

#include <cstdint>

namespace platform::media {

// What a movie writer's picture track is: H.264, High profile, at this size
// and average bit rate.
struct VideoSettings {
    int width = 0; // pixels
    int height = 0;
    int64_t averageBitRate = 0; // bits per second
};

} // namespace platform::media
