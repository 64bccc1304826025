#pragma once

#include "platform/desktop/InstanceCommand.h"

#include <QPointer>
#include <QString>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <functional>

class Recorder;

// The running program's side of the command line (`mervane --start`, ...):
// each command a later launch sends becomes one of the Recorder's operations.
// An answer is done only when the command was carried out; anything else is
// refused with the reason. A start is answered once the take records or has
// failed (or, while it still starts when the sender's time runs out, as
// starting); every other command at once. Main thread.
class CommandAnswers {
public:
    using Reply = std::function<void(const platform::InstanceAnswer&)>;

    // Answers `command` through `reply`, once, within `answerWithin`.
    // `recorder` is null while the program is still launching.
    static void answer(Recorder* recorder, platform::InstanceCommand command, std::chrono::milliseconds answerWithin,
                       Reply reply);

    // What --status prints: the state, followed by the elapsed time in the
    // window's format while a take runs or saves ("recording 0:12", "idle").
    static QString status(const Recorder& recorder);

private:
    // Every answer but that of a start from idle.
    static platform::InstanceAnswer answerAtOnce(Recorder& recorder, platform::InstanceCommand command);
    static platform::InstanceAnswer start(const Recorder& recorder);
    static platform::InstanceAnswer stop(Recorder& recorder);
    static platform::InstanceAnswer toggle(Recorder& recorder);
    static platform::InstanceAnswer pauseOrResume(Recorder& recorder, platform::InstanceCommand command);
    // Starts a take and answers once its start has ended.
    static QCoro::Task<> startAndAnswer(QPointer<Recorder> recorder, Reply reply);
    static platform::InstanceAnswer startOutcome(const Recorder& recorder);
};
