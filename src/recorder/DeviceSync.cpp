#include "recorder/DeviceSync.h"

#include "platform/core/Log.h"
#include "recorder/RecorderSink.h"
#include "recorder/SavedChoices.h"
#include "sources/Devices.h"

#include <QCoreApplication>
#include <QScopedValueRollback>
#include <QTimer>

namespace {

constexpr int kSyncIntervalMs = 3000;
// syncInput may run once more from the refresh that follows a change; a
// platform that reports a change it did not make must not loop for ever.
constexpr int kMaxSyncInputDepth = 1;

bool isPlugEvent(const platform::AudioDeviceEvent& event)
{
    using Change = platform::AudioDeviceEvent::Change;
    return event.change == Change::added || event.change == Change::removed;
}

QString automaticName(const std::optional<Devices::Microphone>& automatic)
{
    return automatic ? QCoreApplication::translate("DeviceSync", "Automatic (%1)").arg(automatic->localizedName)
                     : MicOption::automatic().name;
}

std::optional<QString> listedName(const QString& uid, const QList<Devices::Output>& listed)
{
    for (const Devices::Output& output : listed)
        if (output.uid == uid)
            return output.name;
    return std::nullopt;
}

} // namespace

DeviceSync::DeviceSync(platform::Services services, const SavedChoices& choices, RecorderSink& sink,
                       QObject* parent)
    : QObject(parent), services_(std::move(services)), choices_(choices), sink_(sink)
{
}

void DeviceSync::watch()
{
    // Delivered on the main thread through this object, and dropped once it is gone.
    if (services_.audio)
        services_.audio->onDevicesChanged(this, [this](const platform::AudioDeviceEvent& event) {
            if (isPlugEvent(event))
                refreshMics();
        });
    // A child: the timer dies with this object, so it never outlives it.
    syncTimer_ = new QTimer(this);
    syncTimer_->setInterval(kSyncIntervalMs);
    connect(syncTimer_, &QTimer::timeout, this, [this] { syncInput(); });
    syncTimer_->start();
    // The chosen microphone becomes the system input now, not only at the first tick.
    syncInput();
}

void DeviceSync::refreshMics()
{
    const Devices::Platform devices = Devices::Platform::of(services_);
    sink_.setOutputs(Devices::outputs(devices));
    sink_.setCurrentOutputUID(Devices::defaultOutputUID(devices).value_or(QString()));
    // Automatic first (naming the device it stands for), then each microphone, then none.
    QList<MicOption> list;
    MicOption first = MicOption::automatic();
    if (const auto automatic = Devices::resolve(devices, MicOption::automatic()))
        first.name = automaticName(automatic);
    list.append(first);
    for (const Devices::Microphone& mic : Devices::microphones(devices))
        list.append(MicOption{mic.uniqueID, mic.localizedName});
    list.append(MicOption::none());
    sink_.setMics(std::move(list));
    syncInput();
}

void DeviceSync::syncInput()
{
    // Nothing to sync while the setting is off, or deep inside nested refreshes.
    if (!choices_.syncSystemInput() || syncInputDepth_ > kMaxSyncInputDepth)
        return;
    const QString id = choices_.micID();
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
    const QScopedValueRollback nested(syncInputDepth_, syncInputDepth_ + 1);
    refreshMics();
}

void DeviceSync::setOutput(const QString& uid, const QList<Devices::Output>& listed)
{
    Devices::setDefaultOutput(Devices::Platform::of(services_), uid);
    const QString name = listedName(uid, listed).value_or(uid);
    Log::write("set Mac output -> " + name);
    refreshMics();
}

QString DeviceSync::selectedMicName(const QList<MicOption>& listed) const
{
    const QString id = choices_.micID();
    if (id == MicOption::automatic().id)
        return automaticName(Devices::resolve(Devices::Platform::of(services_), MicOption::automatic()));
    for (const MicOption& option : listed)
        if (option.id == id)
            return option.name;
    return MicOption::automatic().name;
}

QString DeviceSync::outputName(const QString& uid, const QList<Devices::Output>& listed)
{
    return listedName(uid, listed).value_or(QCoreApplication::translate("DeviceSync", "System Output"));
}
