#pragma once

#include "platform/Services.h"
#include "platform/audio/AudioDevices.h"
#include "platform/audio/LidReader.h"
#include "sources/MicOption.h"
#include "sources/OutputDevice.h"

#include <QList>
#include <QString>

#include <optional>

// The program's rules for the audio hardware: which microphones and outputs
// exist, which microphone a choice means, and the system's default devices.
// Stateless: every call asks the platform afresh. Without a platform service
// (null) there are no devices and the lid counts as open. Main thread.
namespace Devices {

// The platform services the rules ask; either may be null.
struct Platform {
    platform::AudioDevices* audio = nullptr;
    platform::LidReader* lid = nullptr;

    static Platform of(const platform::Services& services) { return {services.audio.get(), services.lid.get()}; }
};

// A capture device: a microphone of the sound server.
using Microphone = platform::Microphone;

// Every microphone, in the server's order.
QList<Microphone> microphones(const Platform& platform);

// Every output with a readable id, in the server's order; "?" for a missing name.
QList<Output> outputs(const Platform& platform);

// The id of the current default output, none when it cannot be read.
std::optional<QString> defaultOutputUID(const Platform& platform);

// Moves the default output (and with it the system sounds) to `uid`; does
// nothing when no output has that id.
void setDefaultOutput(const Platform& platform, const QString& uid);

// Makes `device` the default input. True only when this call changed it.
bool makeDefaultInput(const Platform& platform, const Microphone& device);

bool lidClosed(const Platform& platform);

// Built into the computer: by its transport, or by a name containing "MacBook"
// in any letter case.
bool isBuiltIn(const Microphone& device);

// The microphone a choice means: none for "none"; the automatic choice for
// "auto" and for an id that matches no microphone (unplugged or never present).
// Only the option's id counts.
std::optional<Microphone> resolve(const Platform& platform, const MicOption& option);

} // namespace Devices
