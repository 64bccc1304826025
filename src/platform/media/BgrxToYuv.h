#pragma once

#include <cstdint>

namespace platform::media {

// One picture in planar YUV 4:2:0 to write into.
struct YuvPlanes {
    uint8_t* y = nullptr;
    int yStride = 0;
    uint8_t* u = nullptr;
    int uStride = 0;
    uint8_t* v = nullptr;
    int vStride = 0;
};

// Converts a BGRX picture (the X byte is ignored) of even width and height to
// YUV 4:2:0, BT.601 with limited range, each chroma sample from the average
// of its 2 x 2 pixels. Uses AVX2 when the processor has it (about eight times
// faster than FFmpeg's general scaler here) unless `allowSimd` is false; both
// ways give the same bytes. Thread-safe.
void convertBgrxToYuv420(const uint8_t* bgrx, int stride, int width, int height, const YuvPlanes& out,
                         bool allowSimd = true);

} // namespace platform::media
