/*
 * Turns a command from another launch into a Recorder call and an answer made of a success flag
 * and a text. Commands that do not begin a take are answered at once from the recorder's current
 * state. A start or toggle from idle takes time, so a timer and a coroutine race to answer it, and
 * whichever comes second is dropped.
 */
#include "ui/CommandAnswers.h"

#include "platform/core/Log.h"
#include "recorder/Recorder.h"

#include <QTimer>

#include <memory>

using platform::InstanceAnswer;
using platform::InstanceCommand;
using State = Recorder::State;

namespace {
// Reasons sent back with a refusal; kStarting below goes with an accepted command instead.
const QString kStillLaunching = "Mervane is still launching; try again in a moment";
const QString kStillSaving = "Mervane is still saving the last recording";
const QString kStillStarting = "the recording is still starting";
const QString kNotRecording = "not recording";
const QString kAlreadyRecording = "already recording";
const QString kAlreadyPaused = "already paused";
const QString kNotPaused = "not paused";
// A start that is still under way when its sender stops waiting (a desktop's
// sharing dialog waits for the user): begun, not refused.
const QString kStarting = "starting";
const QString kCouldNotStart = "the recording could not start";
} // namespace

void CommandAnswers::answer(Recorder* recorder, InstanceCommand command, std::chrono::milliseconds answerWithin,
                            Reply reply)
{
    if (!recorder) {
        reply({false, kStillLaunching});
        return;
    }
    // A script polls the status many times a second; the log keeps what changes things.
    if (command != InstanceCommand::status)
        Log::write("command --" + QString::fromUtf8(platform::commandWord(command)) +
                   " (state=" + Recorder::stateName(recorder->state()) + ")");
    // A toggle from idle is a start too and must take the slow path; answerAtOnce() would refuse
    // it.
    const bool starts = recorder->state() == State::idle &&
                        (command == InstanceCommand::start || command == InstanceCommand::toggle);
    if (!starts) {
        reply(answerAtOnce(*recorder, command));
        return;
    }
    // The first of the two answers goes: the start's end or its sender's deadline.
    auto pending = std::make_shared<Reply>(std::move(reply));
    // The timer and the coroutine hold copies of this function that share one Reply. It is emptied
    // before the call, so a second answer finds nothing to send, even one made from inside the
    // first.
    Reply once = [pending](const InstanceAnswer& answer) {
        if (!*pending)
            return;
        const Reply send = std::move(*pending);
        *pending = nullptr;
        send(answer);
    };
    // Set before the start begins, so the start's first steps count against the deadline. With the
    // recorder as context, the timer does nothing once the recorder is gone.
    QTimer::singleShot(answerWithin, recorder, [once] { once({true, kStarting}); });
    startAndAnswer(recorder, once);
}

// The parameters are taken by value because the coroutine can outlive the call, whose caller drops
// the returned task. The QPointer turns null if the recorder is destroyed during the wait, hence
// the test after it.
QCoro::Task<> CommandAnswers::startAndAnswer(QPointer<Recorder> recorder, Reply reply)
{
    auto starting = recorder->start();
    co_await starting;
    if (recorder)
        reply(startOutcome(*recorder));
}

InstanceAnswer CommandAnswers::startOutcome(const Recorder& recorder)
{
    switch (recorder.state()) {
    case State::recording:
    case State::saving: // begun, and already stopped by itself
        return {true, {}};
    // Accepted here, as it is the sender's own start; start() refuses a second one in the same
    // state.
    case State::starting:
        return {true, kStarting};
    case State::idle:
        return {false, recorder.message().value_or(kCouldNotStart)};
    }
    return {false, kCouldNotStart};
}

InstanceAnswer CommandAnswers::answerAtOnce(Recorder& recorder, InstanceCommand command)
{
    switch (command) {
    case InstanceCommand::status:
        return {true, status(recorder)};
    case InstanceCommand::start:
        return start(recorder);
    case InstanceCommand::stop:
        return stop(recorder);
    case InstanceCommand::toggle:
        return toggle(recorder);
    case InstanceCommand::pause:
    case InstanceCommand::resume:
        return pauseOrResume(recorder, command);
    }
    return {false, kNotRecording};
}

QString CommandAnswers::status(const Recorder& recorder)
{
    // A paused take is still in the recording state, so the name is replaced but the time stays,
    // as in "paused 0:12".
    const QString state = recorder.paused() ? QString("paused") : Recorder::stateName(recorder.state());
    const bool timed = recorder.state() == State::recording || recorder.state() == State::saving;
    return timed ? state + " " + Recorder::format(recorder.elapsed()) : state;
}

// A start from idle is answered by startAndAnswer; here the take is under way.
InstanceAnswer CommandAnswers::start(const Recorder& recorder)
{
    switch (recorder.state()) {
    case State::starting:
        return {false, kStillStarting};
    case State::recording:
        return {false, kAlreadyRecording};
    case State::idle:
    case State::saving:
        return {false, kStillSaving};
    }
    return {false, kStillSaving};
}

InstanceAnswer CommandAnswers::stop(Recorder& recorder)
{
    switch (recorder.state()) {
    case State::recording:
        recorder.stop();
        return {true, {}};
    case State::idle:
        return {false, kNotRecording};
    case State::saving:
        return {false, kStillSaving};
    case State::starting:
        return {false, kStillStarting};
    }
    return {false, kNotRecording};
}

InstanceAnswer CommandAnswers::toggle(Recorder& recorder)
{
    switch (recorder.state()) {
    case State::recording:
        return stop(recorder);
    case State::starting:
        return {false, kStillStarting};
    // answer() deals with a toggle from idle before it gets here, so in practice this refuses one
    // that comes during saving.
    case State::idle:
    case State::saving:
        return {false, kStillSaving};
    }
    return {false, kStillSaving};
}

InstanceAnswer CommandAnswers::pauseOrResume(Recorder& recorder, InstanceCommand command)
{
    const bool pausing = command == InstanceCommand::pause;
    switch (recorder.state()) {
    case State::recording:
        if (pausing && recorder.paused())
            return {false, kAlreadyPaused};
        if (!pausing && !recorder.paused())
            return {false, kNotPaused};
        // The recorder can still decline; its false becomes the same refusal as the checks above.
        if (pausing ? recorder.pause() : recorder.resume())
            return {true, {}};
        return {false, pausing ? kAlreadyPaused : kNotPaused};
    case State::starting:
        return {false, kStillStarting};
    case State::idle:
    // While saving, pause and resume are told that nothing is recording, where stop is told that
    // the last take is still being saved.
    case State::saving:
        return {false, kNotRecording};
    }
    return {false, kNotRecording};
}
