#include "recorder/Recorder.h"

// The start sequence. (Filled in by the record-and-save work.)

void Recorder::toggle() {}

QCoro::Task<> Recorder::start() { co_return; }
