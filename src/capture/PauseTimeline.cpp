/*
 * Maps capture-clock moments to take time by adding up the lengths of the ended pauses before
 * them. The walks stop at the first pause that starts later, so pauses must arrive in clock order.
 * The open pause has no length yet and is tested separately.
 */
#include "capture/PauseTimeline.h"

bool PauseTimeline::pause(int64_t atNs)
{
    if (openPauseNs_)
        return false;
    openPauseNs_ = atNs;
    return true;
}

bool PauseTimeline::resume(int64_t atNs)
{
    if (!openPauseNs_)
        return false;
    // A clock read on another thread can come out a little before the pause's.
    if (atNs > *openPauseNs_)
        pauses_.push_back({*openPauseNs_, atNs});
    // Cleared even when no span was stored, so an empty pause still ends.
    openPauseNs_.reset();
    return true;
}

std::optional<int64_t> PauseTimeline::sampleTime(int64_t ns) const
{
    if (openPauseNs_ && ns >= *openPauseNs_)
        return std::nullopt;
    int64_t shift = 0;
    for (const Pause& p : pauses_) {
        if (ns < p.fromNs)
            break;
        // The end is exclusive: with pauses 10-15 and 20-30, 25 gives none and 30 gives 15.
        if (ns < p.toNs)
            return std::nullopt;
        shift += p.toNs - p.fromNs;
    }
    return ns - shift;
}

int64_t PauseTimeline::takeTime(int64_t ns) const
{
    int64_t shift = 0;
    for (const Pause& p : pauses_) {
        if (ns < p.fromNs)
            break;
        // With those same pauses, 25 gives 20 - 5 = 15.
        if (ns < p.toNs)
            return p.fromNs - shift;
        shift += p.toNs - p.fromNs;
    }
    if (openPauseNs_ && ns >= *openPauseNs_)
        return *openPauseNs_ - shift;
    return ns - shift;
}

// The result stays on the capture clock, unshifted.
std::optional<int64_t> PauseTimeline::nextPauseNs(int64_t ns) const
{
    for (const Pause& p : pauses_)
        if (p.fromNs >= ns)
            return p.fromNs;
    if (openPauseNs_ && *openPauseNs_ >= ns)
        return openPauseNs_;
    return std::nullopt;
}
