/*
 * Converts linear peaks to decibels and moves a bar level and a hold mark by elapsed time, so the
 * motion does not depend on how often update is called.
 */
#include "ui/PeakBallistics.h"

#include <algorithm>
#include <cmath>

double PeakBallistics::toDb(float peak)
{
    if (!(peak > 0.0f)) // silence, or a NaN that slipped through
        return kFloorDb;
    return std::clamp(20.0 * std::log10(double(peak)), kFloorDb, kCeilingDb);
}

double PeakBallistics::fraction(double db)
{
    return std::clamp((db - kFloorDb) / (kCeilingDb - kFloorDb), 0.0, 1.0);
}

void PeakBallistics::update(float peak, double elapsedMs)
{
    const double heardDb = toDb(peak);
    const double stepMs = std::max(elapsedMs, 0.0);
    const double fallenDb = kFallDbPerSecond * stepMs / 1000.0;
    levelDb_ = std::max({heardDb, levelDb_ - fallenDb, kFloorDb});
    if (heardDb >= holdDb_) {
        holdDb_ = heardDb;
        holdAgeMs_ = 0;
    } else {
        // The mark falls only for the part of this step past its hold.
        const double heldBeforeMs = holdAgeMs_;
        holdAgeMs_ += stepMs;
        // With the mark held for 1490 ms, a 34 ms step passes the hold by 24 ms and drops it 0.48
        // dB; the next such step counts in full, 0.68 dB.
        const double fallingMs = holdAgeMs_ - std::max(kHoldMs, heldBeforeMs);
        if (fallingMs > 0)
            holdDb_ -= kFallDbPerSecond * fallingMs / 1000.0;
    }
    holdDb_ = std::max(holdDb_, levelDb_);
}

void PeakBallistics::reset()
{
    *this = PeakBallistics();
}
