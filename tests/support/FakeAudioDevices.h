#pragma once

#include "platform/audio/AudioDevices.h"
#include "platform/audio/LidReader.h"
#include "platform/core/MainThread.h"

#include <QPointer>

#include <vector>

namespace testenv {

// A sound server in memory: tests set its devices and defaults directly and
// read back what was written. Events are delivered like the real ones, on the
// context's thread and only while the context lives.
class FakeAudioDevices : public platform::AudioDevices {
public:
    QList<platform::Microphone> mics;
    QList<platform::AudioOutput> sinks;
    std::optional<QString> defaultInput;
    std::optional<QString> defaultOutput;
    // When false the server refuses writes; when `writesStick` is false it
    // reports success without changing anything (a misbehaving server).
    bool acceptWrites = true;
    bool writesStick = true;
    QStringList inputWrites;
    QStringList outputWrites;
    QStringList playing; // application names of the playback streams

    QStringList playingApplications() override { return playing; }

    QList<platform::Microphone> microphones() override { return mics; }
    QList<platform::AudioOutput> outputs() override { return sinks; }
    std::optional<QString> defaultInputID() override { return defaultInput; }
    std::optional<QString> defaultOutputID() override { return defaultOutput; }

    bool setDefaultInput(const QString& id) override
    {
        inputWrites << id;
        if (acceptWrites && writesStick)
            defaultInput = id;
        return acceptWrites;
    }

    bool setDefaultOutput(const QString& uid) override
    {
        outputWrites << uid;
        if (acceptWrites && writesStick)
            defaultOutput = uid;
        return acceptWrites;
    }

    void onDevicesChanged(QObject* context, std::function<void(const platform::AudioDeviceEvent&)> handler) override
    {
        handlers_.push_back({context, std::move(handler)});
    }

    void emitEvent(const platform::AudioDeviceEvent& event)
    {
        for (const Handler& h : handlers_)
            if (h.context)
                platform::postTo(h.context.data(), [fn = h.fn, event] { fn(event); });
    }

private:
    struct Handler {
        QPointer<QObject> context;
        std::function<void(const platform::AudioDeviceEvent&)> fn;
    };
    std::vector<Handler> handlers_;
};

class FakeLidReader : public platform::LidReader {
public:
    bool closed = false;
    bool lidClosed() override { return closed; }
};

} // namespace testenv
