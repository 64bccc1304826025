#pragma once

#include <cstdint>
#include <optional>
#include <vector>

// The pauses of a take on the capture clock (platform::monotonicNs), and the
// take's own time line they leave: a moment after a pause is moved back by
// every pause before it, so the take goes on where it stopped. A moment inside
// a pause belongs to no place on the take. Not thread-safe: the capture queue
// owns it.
class PauseTimeline {
public:
    // False, and nothing changed, when already paused (or already running).
    bool pause(int64_t atNs);
    bool resume(int64_t atNs);
    bool paused() const { return openPauseNs_.has_value(); }

    // Where a sample stamped `ns` goes on the take; none when it was taken
    // while paused.
    std::optional<int64_t> sampleTime(int64_t ns) const;
    // The start of the first pause at or after `ns`; none when there is none.
    std::optional<int64_t> nextPauseNs(int64_t ns) const;
    // Where the moment `ns` is on the take; inside a pause, where it began.
    int64_t takeTime(int64_t ns) const;
    // The paused time up to `nowNs`, the pause under way included.
    int64_t pausedNs(int64_t nowNs) const { return nowNs - takeTime(nowNs); }

private:
    struct Pause {
        int64_t fromNs;
        int64_t toNs;
    };
    std::vector<Pause> pauses_; // ended, in order
    std::optional<int64_t> openPauseNs_;
};
