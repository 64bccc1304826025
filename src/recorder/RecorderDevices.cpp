#include "recorder/Recorder.h"

#include "capture/CaptureSession.h"
#include "platform/core/Log.h"
#include "sources/Devices.h"

// Device selection: the microphone and output lists, the system's default input
// kept on the chosen microphone, and the output switch. Main thread.

namespace {
// syncInput may run once more from the refresh that follows a change; a
// platform that reports a change it did not make must not loop for ever.
constexpr int kMaxSyncInputDepth = 1;

bool isPlugEvent(const platform::AudioDeviceEvent& event)
{
    using Change = platform::AudioDeviceEvent::Change;
    return event.change == Change::added || event.change == Change::removed;
}
} // namespace

void Recorder::observeDevices()
{
    if (!services_.audio)
        return;
    // Delivered on the main thread through this Recorder, and dropped once it is gone.
    services_.audio->onDevicesChanged(this, [this](const platform::AudioDeviceEvent& event) {
        if (isPlugEvent(event))
            refreshMics();
    });
}

void Recorder::refreshMics()
{
    const Devices::Platform devices = Devices::Platform::of(services_);
    setOutputs(Devices::outputs(devices));
    setCurrentOutputUID(Devices::defaultOutputUID(devices).value_or(QString()));
    // The automatic choice names the first entry.
    const std::optional<Devices::Microphone> automatic = Devices::resolve(devices, MicOption::automatic());
    // Automatic first, then each microphone, then none.
    QList<MicOption> list;
    MicOption first = MicOption::automatic();
    if (automatic)
        first.name = "Automatic (" + automatic->localizedName + ")";
    list.append(first);
    for (const Devices::Microphone& mic : Devices::microphones(devices))
        list.append(MicOption{mic.uniqueID, mic.localizedName});
    list.append(MicOption::none());
    setMics(std::move(list));
    syncInput();
}

void Recorder::syncInput()
{
    // Nothing to sync while the setting is off, or deep inside nested refreshes.
    if (!syncSystemInput() || syncInputDepth_ > kMaxSyncInputDepth)
        return;
    const QString id = micID();
    if (id == MicOption::none().id)
        return;
    const Devices::Platform devices = Devices::Platform::of(services_);
    const std::optional<Devices::Microphone> device = Devices::resolve(devices, MicOption{id, {}});
    if (!device)
        return;
    // The nested refresh calls syncInput again, which then finds nothing to change.
    if (!Devices::makeDefaultInput(devices, *device))
        return;
    Log::write("set Mac input -> " + device->localizedName);
    ++syncInputDepth_;
    refreshMics();
    --syncInputDepth_;
}

void Recorder::setOutput(const QString& uid)
{
    Devices::setDefaultOutput(Devices::Platform::of(services_), uid);
    QString name = uid;
    for (const Devices::Output& output : outputs_) {
        if (output.uid == uid) {
            name = output.name;
            break;
        }
    }
    Log::write("set Mac output -> " + name);
    refreshMics();
}

QString Recorder::selectedMicName() const
{
    const QString id = micID();
    if (id == MicOption::automatic().id) {
        const auto automatic = Devices::resolve(Devices::Platform::of(services_), MicOption::automatic());
        return automatic ? "Automatic (" + automatic->localizedName + ")" : QString("Automatic");
    }
    for (const MicOption& option : mics_)
        if (option.id == id)
            return option.name;
    return "Automatic";
}

QString Recorder::currentOutputName() const
{
    for (const Devices::Output& output : outputs_)
        if (output.uid == currentOutputUID_)
            return output.name;
    return "System Output";
}

void Recorder::muteMyVoiceChanged(bool on)
{
    if (session_)
        session_->setMicMuted(on);
    Log::write(QString("mute my voice: ") + (on ? "true" : "false"));
}
