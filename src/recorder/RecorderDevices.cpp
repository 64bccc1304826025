#include "recorder/Recorder.h"

#include "platform/core/Log.h"

// Device selection: microphone and output lists, the system input kept on the
// chosen microphone. (Filled in by the audio-devices work.)

void Recorder::observeDevices() {}

void Recorder::refreshMics() {}

void Recorder::syncInput() {}

void Recorder::setOutput(const QString& uid) { Q_UNUSED(uid); }

QString Recorder::selectedMicName() const { return "Automatic"; }

QString Recorder::currentOutputName() const { return "System Output"; }

void Recorder::muteMyVoiceChanged(bool on) { Log::write(QString("mute my voice: ") + (on ? "true" : "false")); }
