#pragma once

#include "recorder/Recorder.h"

// The Recorder as its parts see it: tests put it in a state (recording, a
// list of devices, a picture) by reporting what a take, the device sync or
// the preview would.
inline RecorderSink& reports(Recorder& recorder) { return recorder; }
