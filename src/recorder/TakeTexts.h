#pragma once

#include "recorder/TakeState.h"

#include <QString>

// How a take is named in the views, the log and the command line's answers.
// Pure; any thread.
namespace TakeTexts {

// "idle", "starting", "recording" or "saving".
QString stateName(TakeState state);

// A duration as a clock shows it, whole seconds cut off toward zero:
// "m:ss" under an hour, "h:mm:ss" from then on.
QString elapsed(double seconds);

} // namespace TakeTexts
