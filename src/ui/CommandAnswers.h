#pragma once

#include "platform/desktop/InstanceCommand.h"

#include <QString>

class Recorder;

// The running program's side of the command line (`mervane --start`, ...):
// each command a later launch sends becomes one of the Recorder's operations,
// answered at once, before the operation has run its course. Main thread.
class CommandAnswers {
public:
    // `recorder` is null while the program is still launching.
    static platform::InstanceAnswer answer(Recorder* recorder, platform::InstanceCommand command);

    // What --status prints: the state, followed by the elapsed time in the
    // window's format while a take runs or saves ("recording 0:12", "idle").
    static QString status(const Recorder& recorder);

private:
    static platform::InstanceAnswer start(Recorder& recorder);
    static platform::InstanceAnswer stop(Recorder& recorder);
    static platform::InstanceAnswer toggle(Recorder& recorder);
    // Pausing and resuming a take; asking for the state it is in changes nothing.
    static platform::InstanceAnswer pauseOrResume(Recorder& recorder, platform::InstanceCommand command);
};
