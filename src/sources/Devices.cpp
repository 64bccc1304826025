#include "sources/Devices.h"

namespace Devices {

namespace {

const QString kUnknownName = "?";
const QString kBuiltInNameMark = "MacBook";

std::optional<Microphone> findMicrophone(const QList<Microphone>& mics, const QString& id)
{
    for (const Microphone& mic : mics)
        if (mic.uniqueID == id)
            return mic;
    return std::nullopt;
}

bool hasOutput(const Platform& platform, const QString& uid)
{
    for (const Output& output : outputs(platform))
        if (output.uid == uid)
            return true;
    return false;
}

// The system's default input when it is a microphone (it may be the monitor of
// an output, which is no microphone); else the first microphone.
std::optional<Microphone> defaultMicrophone(const Platform& platform, const QList<Microphone>& mics)
{
    if (platform.audio)
        if (const auto id = platform.audio->defaultInputID())
            if (auto mic = findMicrophone(mics, *id))
                return mic;
    if (mics.isEmpty())
        return std::nullopt;
    return mics.first();
}

// With the lid closed a built-in microphone hears the closed lid, so an external
// one is preferred; otherwise the system's default stands.
std::optional<Microphone> automaticChoice(const Platform& platform, const QList<Microphone>& mics)
{
    // The system's default microphone is the candidate.
    const std::optional<Microphone> candidate = defaultMicrophone(platform, mics);
    if (!candidate)
        return std::nullopt;
    // An external candidate stands.
    if (!isBuiltIn(*candidate))
        return candidate;
    // Built in, lid closed: the first external microphone, if any.
    if (lidClosed(platform)) {
        for (const Microphone& mic : mics)
            if (!isBuiltIn(mic))
                return mic;
        return candidate;
    }
    // Built in, lid open.
    return candidate;
}

} // namespace

QList<Microphone> microphones(const Platform& platform)
{
    if (!platform.audio)
        return {};
    return platform.audio->microphones();
}

QList<Output> outputs(const Platform& platform)
{
    if (!platform.audio)
        return {};
    QList<Output> result;
    for (const platform::AudioOutput& output : platform.audio->outputs()) {
        if (output.uid.isEmpty())
            continue;
        result.append(Output{output.uid, output.name.value_or(kUnknownName)});
    }
    return result;
}

std::optional<QString> defaultOutputUID(const Platform& platform)
{
    if (!platform.audio)
        return std::nullopt;
    const auto uid = platform.audio->defaultOutputID();
    if (!uid || uid->isEmpty())
        return std::nullopt;
    return uid;
}

void setDefaultOutput(const Platform& platform, const QString& uid)
{
    if (!platform.audio || !hasOutput(platform, uid))
        return;
    // One default output on this platform: the system sounds follow it. A refused
    // write shows in the next read of the default.
    platform.audio->setDefaultOutput(uid);
}

bool makeDefaultInput(const Platform& platform, const Microphone& device)
{
    if (!platform.audio)
        return false;
    // The device must still exist.
    if (!findMicrophone(platform.audio->microphones(), device.uniqueID))
        return false;
    // Nothing to do when it already is the default.
    if (platform.audio->defaultInputID() == device.uniqueID)
        return false;
    // True exactly when the write succeeded.
    return platform.audio->setDefaultInput(device.uniqueID);
}

bool lidClosed(const Platform& platform)
{
    return platform.lid && platform.lid->lidClosed();
}

bool isBuiltIn(const Microphone& device)
{
    return device.builtInTransport || device.localizedName.contains(kBuiltInNameMark, Qt::CaseInsensitive);
}

std::optional<Microphone> resolve(const Platform& platform, const MicOption& option)
{
    // Always ask for the microphones first.
    const QList<Microphone> mics = microphones(platform);
    if (option.id == MicOption::none().id)
        return std::nullopt;
    if (option.id == MicOption::automatic().id)
        return automaticChoice(platform, mics);
    // A specific microphone; when it is gone, the automatic choice.
    if (auto mic = findMicrophone(mics, option.id))
        return mic;
    return resolve(platform, MicOption::automatic());
}

} // namespace Devices
