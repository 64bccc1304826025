#include "recorder/Recorder.h"

#include "capture/CaptureSession.h"
#include "platform/core/Log.h"

// Pausing and resuming a take: silent on purpose, since a user pauses exactly
// when nothing is to be added to the movie.

bool Recorder::pause()
{
    if (state_ != State::recording || !session_ || paused_ || !session_->pause())
        return false;
    Log::write("pause after " + format(elapsed_));
    assign(Property::paused, paused_, true);
    return true;
}

bool Recorder::resume()
{
    if (state_ != State::recording || !session_ || !paused_ || !session_->resume())
        return false;
    Log::write("resume after " + format(elapsed_));
    assign(Property::paused, paused_, false);
    return true;
}

double Recorder::takeSeconds() const
{
    const double paused = session_ ? session_->pausedSeconds() : 0;
    return std::max(0.0, startClock_.elapsed() / 1000.0 - paused);
}
