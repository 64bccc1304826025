#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace platform {

// complete: new content; idle: nothing changed since the last frame (no pixels).
enum class FrameStatus { complete = 0, idle = 1, blank = 2, suspended = 3, started = 4, stopped = 5 };

// One picture of a capture stream, BGRX 8 bits per channel (the X byte is
// undefined), at the configured pixel size.
struct VideoFrame {
    int64_t ptsNs = 0; // CLOCK_MONOTONIC, when the picture was taken
    FrameStatus status = FrameStatus::complete;
    int width = 0;
    int height = 0;
    int bytesPerLine = 0;
    std::shared_ptr<const std::vector<uint8_t>> pixels; // empty unless complete
};

} // namespace platform
