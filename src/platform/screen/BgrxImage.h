#pragma once

#include <cstddef>
#include <cstdint>

namespace platform {

// A view of pixels, 32 bits each in memory order B, G, R, X; owned elsewhere.
struct BgrxImage {
    uint8_t* data = nullptr;
    int width = 0;
    int height = 0;
    int bytesPerLine = 0;

    uint8_t* line(int y) const { return data + std::ptrdiff_t(y) * bytesPerLine; }
};

} // namespace platform
