/*
 * Turns a take's state and length into fixed text, keeping nothing between calls.
 */
#include "recorder/TakeTexts.h"

namespace {
constexpr qint64 kSecondsPerHour = 3600;
} // namespace

QString TakeTexts::stateName(TakeState state)
{
    switch (state) {
    case TakeState::idle:
        return "idle";
    case TakeState::starting:
        return "starting";
    case TakeState::recording:
        return "recording";
    case TakeState::saving:
        return "saving";
    }
    // Reached only by a value that is none of the enumerators.
    return "idle";
}

QString TakeTexts::elapsed(double seconds)
{
    const auto s = static_cast<qint64>(seconds); // truncates toward zero
    if (s < kSecondsPerHour)
        return QString::asprintf("%lld:%02lld", s / 60, s % 60);
    // For 3725.9, s is 3725: 1 hour, 62 % 60 = 2 minutes, 5 seconds, giving "1:02:05".
    return QString::asprintf("%lld:%02lld:%02lld", s / kSecondsPerHour, (s / 60) % 60, s % 60);
}
