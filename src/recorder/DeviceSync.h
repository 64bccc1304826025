#pragma once

#include "platform/Services.h"
#include "sources/MicOption.h"
#include "sources/OutputDevice.h"

#include <QList>
#include <QObject>
#include <QString>

class QTimer;
class RecorderSink;
class SavedChoices;

// The sound devices as the Recorder shows them: the microphone and output
// lists, the system's default input kept on the chosen microphone (at every
// change and on a timer, since other programs move it), and the output switch.
// It reports the lists through the sink. Main thread.
class DeviceSync : public QObject {
public:
    DeviceSync(platform::Services services, const SavedChoices& choices, RecorderSink& sink,
               QObject* parent = nullptr);

    // From now on: lists rebuilt when a device is plugged or unplugged, and
    // the input synced on every tick of its timer and once at once.
    void watch();

    // Lists the devices afresh, then syncs the input.
    void refreshMics();
    // Makes the chosen microphone the system's default input, when the
    // setting asks for it and it is not already.
    void syncInput();
    // Moves the default output to `uid`; the log names it as `listed` (the
    // list the user chose from) did, even when it has gone since.
    void setOutput(const QString& uid, const QList<Devices::Output>& listed);

    // The chosen microphone's name among `listed`, the automatic choice by
    // the device it stands for now.
    QString selectedMicName(const QList<MicOption>& listed) const;
    // The output `uid`'s name among `listed`; the system's own when it is
    // not listed.
    static QString outputName(const QString& uid, const QList<Devices::Output>& listed);

private:
    platform::Services services_;
    const SavedChoices& choices_;
    RecorderSink& sink_;
    QTimer* syncTimer_ = nullptr;
    int syncInputDepth_ = 0; // nesting of syncInput -> refreshMics -> syncInput
};
