#pragma once

#include "platform/screen/StreamConfiguration.h"

#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>

namespace platform {

// What the sound server tells of one playback stream (a sink input).
struct PlaybackStream {
    qint64 processID = 0; // application.process.id; 0 when unknown
    QString applicationName;
    QString processBinary;
};

// Decides which playback streams are "the application's sound" of a take:
// those of the window's process and its child processes; for a window whose
// process is unknown, those naming the application (in any letter case) and
// those of the child processes of a process so named (browsers and Electron
// applications play from helper processes); for a display, every stream. Our
// own playback is never taken. Used on the sound server's thread only.
class ApplicationPlayback {
public:
    // How processes are looked up: the parent of a process (0 when unknown)
    // and the names it runs under. The defaults read /proc.
    struct Processes {
        std::function<qint64(qint64)> parentOf;
        std::function<QStringList(qint64)> namesOf;
    };
    static Processes processesFromProc();

    ApplicationPlayback(const StreamConfiguration& config, qint64 ownProcessID,
                        Processes processes = processesFromProc());

    bool wants(const PlaybackStream& stream);

    // Whether a stream taken since the last call made a process known as the
    // application's: streams of its child processes seen before it are then
    // worth looking at again.
    bool takeLearnedProcess() { return std::exchange(learned_, false); }

private:
    bool isNamed(const PlaybackStream& stream) const;
    bool belongsToApplication(qint64 process) const;

    StreamConfiguration config_;
    qint64 ownProcessID_;
    Processes processes_;
    QSet<qint64> namedProcesses_; // processes whose own streams name the application
    bool learned_ = false;
};

} // namespace platform
