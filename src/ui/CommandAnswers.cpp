#include "ui/CommandAnswers.h"

#include "platform/core/Log.h"
#include "recorder/Recorder.h"

using platform::InstanceAnswer;
using platform::InstanceCommand;
using State = Recorder::State;

namespace {
const QString kStillLaunching = "Mervane is still launching; try again in a moment";
const QString kStillSaving = "Mervane is still saving the last recording";
const QString kStillStarting = "the recording is still starting";
const QString kNotRecording = "not recording";
const QString kAlreadyRecording = "already recording";
const QString kAlreadyPaused = "already paused";
const QString kNotPaused = "not paused";
} // namespace

InstanceAnswer CommandAnswers::answer(Recorder* recorder, InstanceCommand command)
{
    if (!recorder)
        return {false, kStillLaunching};
    Log::write("command --" + QString::fromUtf8(platform::commandWord(command)) +
               " (state=" + Recorder::stateName(recorder->state()) + ")");
    switch (command) {
    case InstanceCommand::status:
        return {true, status(*recorder)};
    case InstanceCommand::start:
        return start(*recorder);
    case InstanceCommand::stop:
        return stop(*recorder);
    case InstanceCommand::toggle:
        return toggle(*recorder);
    case InstanceCommand::pause:
    case InstanceCommand::resume:
        return pauseOrResume(*recorder, command);
    }
    return {false, kNotRecording};
}

QString CommandAnswers::status(const Recorder& recorder)
{
    const QString state = recorder.paused() ? QString("paused") : Recorder::stateName(recorder.state());
    const bool timed = recorder.state() == State::recording || recorder.state() == State::saving;
    return timed ? state + " " + Recorder::format(recorder.elapsed()) : state;
}

InstanceAnswer CommandAnswers::start(Recorder& recorder)
{
    switch (recorder.state()) {
    case State::idle:
        recorder.start();
        return {true, {}};
    case State::starting:
    case State::recording:
        return {true, kAlreadyRecording};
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
    case State::saving:
        return {true, kNotRecording};
    case State::starting:
        return {false, kStillStarting};
    }
    return {true, kNotRecording};
}

InstanceAnswer CommandAnswers::toggle(Recorder& recorder)
{
    switch (recorder.state()) {
    case State::idle:
        return start(recorder);
    case State::recording:
        return stop(recorder);
    case State::starting:
        return {false, kStillStarting};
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
        // Asking for the state the take is already in is no error.
        if (pausing && recorder.paused())
            return {true, kAlreadyPaused};
        if (!pausing && !recorder.paused())
            return {true, kNotPaused};
        if (pausing)
            recorder.pause();
        else
            recorder.resume();
        return {true, {}};
    case State::starting:
        return {false, kStillStarting};
    case State::idle:
    case State::saving:
        return {false, kNotRecording};
    }
    return {false, kNotRecording};
}
