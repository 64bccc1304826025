#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace platform {

// A capture device of the sound server that is a real input, not the monitor of
// an output. Its id is stable across plugging; names are not unique.
struct Microphone {
    QString uniqueID;              // the source's name
    QString localizedName;         // the source's description
    bool builtInTransport = false; // wired into the computer (internal form factor, PCI or platform bus)

    friend bool operator==(const Microphone&, const Microphone&) = default;
};

// An output device of the sound server.
struct AudioOutput {
    QString uid;                 // the sink's name
    std::optional<QString> name; // its description, none when the server gives none

    friend bool operator==(const AudioOutput&, const AudioOutput&) = default;
};

// Something changed in the sound server's device set.
struct AudioDeviceEvent {
    // `server` covers the whole server: added when a connection is made, removed
    // when it is lost, changed when a default device moved.
    enum class Kind { microphone, output, server };
    enum class Change { added, removed, changed };

    Kind kind = Kind::server;
    Change change = Change::changed;
    QString id; // the device's id; empty for server events

    friend bool operator==(const AudioDeviceEvent&, const AudioDeviceEvent&) = default;
};

// The sound server's microphones, outputs and default devices. Queries never
// fail visibly: without a server they give empty lists, none or false. They are
// synchronous, bounded by a short timeout, and callable from any thread but the
// implementation's own event thread; a server that stops answering (hung)
// holds up one query by that timeout, and the ones after it answer at once
// with what it said last until it answers again.
class AudioDevices {
public:
    virtual ~AudioDevices() = default;

    // Microphones in the server's order.
    virtual QList<Microphone> microphones() = 0;
    // Outputs in the server's order.
    virtual QList<AudioOutput> outputs() = 0;

    // The ids of the default input (which may be the monitor of an output) and output.
    virtual std::optional<QString> defaultInputID() = 0;
    virtual std::optional<QString> defaultOutputID() = 0;

    // True when the server accepted the new default.
    virtual bool setDefaultInput(const QString& id) = 0;
    virtual bool setDefaultOutput(const QString& uid) = 0;

    // The application names (application.name) of the playback streams that
    // play now, this program's own left out; in the server's order, repeats
    // kept.
    virtual QStringList playingApplications() { return {}; }

    // Calls `handler` on `context`'s thread for every device event until
    // `context` is destroyed. Register on the main thread.
    virtual void onDevicesChanged(QObject* context, std::function<void(const AudioDeviceEvent&)> handler) = 0;
};

} // namespace platform
