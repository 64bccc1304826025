#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

// The loudest sample of one sound as it goes into the movie, for the window's
// meter: the "Mervane.capture" thread notes each block it hands on, and the
// main thread takes the peak of the blocks noted since its last look. Neither
// side waits for the other: two atomics, no lock, nothing allocated.
//
// Nobody looks while the window is hidden; after a second or so of blocks
// without a look the capture thread stops measuring them, so a hidden meter
// costs the sound nothing but a counter's read.
class LevelTap {
public:
    // Capture thread. `samples` interleaved values of one block, any channel count.
    void note(const float* samples, size_t count);

    // Main thread. The largest magnitude noted since the last take (0 when
    // silent or when nothing came); a NaN or infinite sample is left out.
    float take();

private:
    std::atomic<float> peak_{0.0f};
    // Blocks noted since the last take; past the limit nobody is looking.
    std::atomic<uint32_t> unreadBlocks_{0};

    static_assert(std::atomic<float>::is_always_lock_free && std::atomic<uint32_t>::is_always_lock_free);
};
