#pragma once

#include <cstdint>
#include <ctime>

namespace platform {

// The one clock every captured frame and audio sample is stamped on.
inline int64_t monotonicNs()
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return int64_t(ts.tv_sec) * 1'000'000'000 + ts.tv_nsec;
}

} // namespace platform
