#include "capture/LevelTap.h"

#include <cfloat>
#include <cmath>

namespace {
// The sound server hands on blocks of 5 to 20 ms: this many unread blocks are
// one to four seconds with no look, far longer than a meter's frame.
constexpr uint32_t kUnreadBlocksWhenUnwatched = 200;
} // namespace

void LevelTap::note(const float* samples, size_t count)
{
    // Only this thread adds to the count, so the load and the store cannot
    // lose one of its own increments; a take in between only resets it.
    const uint32_t unread = unreadBlocks_.load(std::memory_order_relaxed);
    if (unread >= kUnreadBlocksWhenUnwatched)
        return;
    unreadBlocks_.fetch_add(1, std::memory_order_relaxed);
    float blockPeak = 0.0f;
    for (size_t i = 0; i < count; ++i) {
        const float magnitude = std::fabs(samples[i]);
        if (magnitude > blockPeak && magnitude <= FLT_MAX) // false for NaN, and infinity is left out
            blockPeak = magnitude;
    }
    // The main thread only ever lowers the peak to zero; raise it unless it is higher already.
    float seen = peak_.load(std::memory_order_relaxed);
    while (blockPeak > seen && !peak_.compare_exchange_weak(seen, blockPeak, std::memory_order_relaxed)) {
    }
}

float LevelTap::take()
{
    const float peak = peak_.exchange(0.0f, std::memory_order_relaxed);
    // Back from not looking: what was noted then is old; the next blocks count.
    if (unreadBlocks_.exchange(0, std::memory_order_relaxed) >= kUnreadBlocksWhenUnwatched)
        return 0.0f;
    return peak;
}
