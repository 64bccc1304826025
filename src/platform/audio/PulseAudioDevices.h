#pragma once

#include "platform/audio/AudioDevices.h"

#include <memory>

namespace platform {

// The devices of the PulseAudio server (or PipeWire's PulseAudio service). One
// threaded main loop, owned here, keeps the connection, follows the server's
// device events and answers the queries; when the server is missing or goes
// away it tries again every second in the background, so no call ever waits for
// it. Create and destroy on the main thread; the queries are thread-safe.
class PulseAudioDevices : public AudioDevices {
public:
    // Waits briefly for the first connection so that the first queries see the devices.
    PulseAudioDevices();
    ~PulseAudioDevices() override;

    PulseAudioDevices(const PulseAudioDevices&) = delete;
    PulseAudioDevices& operator=(const PulseAudioDevices&) = delete;

    QList<Microphone> microphones() override;
    QList<AudioOutput> outputs() override;
    std::optional<QString> defaultInputID() override;
    std::optional<QString> defaultOutputID() override;
    bool setDefaultInput(const QString& id) override;
    bool setDefaultOutput(const QString& uid) override;
    QStringList playingApplications() override;
    void onDevicesChanged(QObject* context, std::function<void(const AudioDeviceEvent&)> handler) override;

    // True while connected to a server.
    bool connected();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace platform
