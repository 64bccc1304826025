#include "ui/CommandAnswers.h"

#include "platform/core/Log.h"
#include "recorder/Recorder.h"

#include <QCoreApplication>
#include <QTimer>

#include <memory>

using platform::InstanceAnswer;
using platform::InstanceCommand;
using State = Recorder::State;

namespace {
const char* const kStillLaunching =
    QT_TRANSLATE_NOOP("CommandAnswers", "Mervane is still launching; try again in a moment");
const char* const kStillSaving = QT_TRANSLATE_NOOP("CommandAnswers", "Mervane is still saving the last recording");
const char* const kStillStarting = QT_TRANSLATE_NOOP("CommandAnswers", "the recording is still starting");
const char* const kNotRecording = QT_TRANSLATE_NOOP("CommandAnswers", "not recording");
const char* const kAlreadyRecording = QT_TRANSLATE_NOOP("CommandAnswers", "already recording");
const char* const kAlreadyPaused = QT_TRANSLATE_NOOP("CommandAnswers", "already paused");
const char* const kNotPaused = QT_TRANSLATE_NOOP("CommandAnswers", "not paused");
// A start that is still under way when its sender stops waiting (a desktop's
// sharing dialog waits for the user): begun, not refused.
const char* const kStarting = QT_TRANSLATE_NOOP("CommandAnswers", "starting");
const char* const kCouldNotStart = QT_TRANSLATE_NOOP("CommandAnswers", "the recording could not start");

// An answer in the running program's language. --status is not: scripts
// read its state words.
InstanceAnswer answered(bool done, const char* text)
{
    return {done, QCoreApplication::translate("CommandAnswers", text)};
}
} // namespace

void CommandAnswers::answer(Recorder* recorder, InstanceCommand command, std::chrono::milliseconds answerWithin,
                            Reply reply)
{
    if (!recorder) {
        reply(answered(false, kStillLaunching));
        return;
    }
    // A script polls the status many times a second; the log keeps what changes things.
    if (command != InstanceCommand::status)
        Log::write("command --" + QString::fromUtf8(platform::commandWord(command)) +
                   " (state=" + Recorder::stateName(recorder->state()) + ")");
    const bool starts = recorder->state() == State::idle &&
                        (command == InstanceCommand::start || command == InstanceCommand::toggle);
    if (!starts) {
        reply(answerAtOnce(*recorder, command));
        return;
    }
    // The first of the two answers goes: the start's end or its sender's deadline.
    auto pending = std::make_shared<Reply>(std::move(reply));
    Reply once = [pending](const InstanceAnswer& answer) {
        if (!*pending)
            return;
        const Reply send = std::move(*pending);
        *pending = nullptr;
        send(answer);
    };
    QTimer::singleShot(answerWithin, recorder, [once] { once(answered(true, kStarting)); });
    startAndAnswer(recorder, once);
}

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
    case State::starting:
        return answered(true, kStarting);
    case State::idle:
        return {false, recorder.message().value_or(answered(false, kCouldNotStart).text)};
    }
    return answered(false, kCouldNotStart);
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
    return answered(false, kNotRecording);
}

QString CommandAnswers::status(const Recorder& recorder)
{
    const QString state = recorder.paused() ? QString("paused") : Recorder::stateName(recorder.state());
    const bool timed = recorder.state() == State::recording || recorder.state() == State::saving;
    return timed ? state + " " + Recorder::format(recorder.elapsed()) : state;
}

// A start from idle is answered by startAndAnswer; here the take is under way.
InstanceAnswer CommandAnswers::start(const Recorder& recorder)
{
    switch (recorder.state()) {
    case State::starting:
        return answered(false, kStillStarting);
    case State::recording:
        return answered(false, kAlreadyRecording);
    case State::idle:
    case State::saving:
        return answered(false, kStillSaving);
    }
    return answered(false, kStillSaving);
}

InstanceAnswer CommandAnswers::stop(Recorder& recorder)
{
    switch (recorder.state()) {
    case State::recording:
        recorder.stop();
        return {true, {}};
    case State::idle:
        return answered(false, kNotRecording);
    case State::saving:
        return answered(false, kStillSaving);
    case State::starting:
        return answered(false, kStillStarting);
    }
    return answered(false, kNotRecording);
}

InstanceAnswer CommandAnswers::toggle(Recorder& recorder)
{
    switch (recorder.state()) {
    case State::recording:
        return stop(recorder);
    case State::starting:
        return answered(false, kStillStarting);
    case State::idle:
    case State::saving:
        return answered(false, kStillSaving);
    }
    return answered(false, kStillSaving);
}

InstanceAnswer CommandAnswers::pauseOrResume(Recorder& recorder, InstanceCommand command)
{
    const bool pausing = command == InstanceCommand::pause;
    switch (recorder.state()) {
    case State::recording:
        if (pausing && recorder.paused())
            return answered(false, kAlreadyPaused);
        if (!pausing && !recorder.paused())
            return answered(false, kNotPaused);
        if (pausing ? recorder.pause() : recorder.resume())
            return {true, {}};
        return answered(false, pausing ? kAlreadyPaused : kNotPaused);
    case State::starting:
        return answered(false, kStillStarting);
    case State::idle:
    case State::saving:
        return answered(false, kNotRecording);
    }
    return answered(false, kNotRecording);
}
