#pragma once

#include "support/ScopedEnvironmentVariable.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <pulse/pulseaudio.h>

#include <chrono>
#include <memory>
#include <vector>

// Helpers shared by the sound-capture integration tests.
namespace soundtest {

// A sink that had nothing to play mixes its first playback ahead in one long
// block, which a monitor never sees; after this long it mixes in small steps.
constexpr auto kSinkSettle = std::chrono::seconds(2);

// Another program playing a tone (tests/fixtures/tone_player by default);
// stopped when the object goes.
class Player {
public:
    explicit Player(const QStringList& args, const QString& program = toneProgram());
    ~Player();
    Player(const Player&) = delete;
    Player& operator=(const Player&) = delete;

    qint64 pid() const { return process_.processId(); }
    // Waits until the tone_player says it plays.
    bool waitUntilPlaying();

    static QString toneProgram();

private:
    QProcess process_;
};

// Playback of this very process, as the spoken announcements are: a sine
// tone on a stream of our own until the object goes.
class OwnTone {
public:
    explicit OwnTone(double hz);
    ~OwnTone();
    OwnTone(const OwnTone&) = delete;
    OwnTone& operator=(const OwnTone&) = delete;

private:
    static void write(pa_stream* stream, size_t bytes, void* self);

    double hz_;
    long long written_ = 0;
    pa_threaded_mainloop* loop_ = nullptr;
    pa_context* context_ = nullptr;
    pa_stream* stream_ = nullptr;
};

// A sound server of the test's own, started, killed and started again by the
// test at one socket in `dir`, so a test can take the server away without
// touching the session's, which other tests use at the same time. Its
// devices are given as lines of a PulseAudio script. It is PulseAudio, or
// PipeWire with its PulseAudio service (pipewire-pulse, wireplumber and a bus
// of their own); PipeWire has no sine source module: its "test-mic" is a
// sine node of the server's own (microphoneHz()).
class PrivateServer {
public:
    enum class Kind { pulseaudio, pipewire };

    PrivateServer(const QString& dir, const QStringList& modules, Kind kind = Kind::pulseaudio);
    ~PrivateServer(); // stops the server
    PrivateServer(const PrivateServer&) = delete;
    PrivateServer& operator=(const PrivateServer&) = delete;

    // For PULSE_SERVER.
    QString address() const;
    QString logText() const;
    // The tone of its "test-mic".
    double microphoneHz() const { return kind_ == Kind::pipewire ? 440 : 660; }
    // Starts the server and waits until it answers; false when it does not.
    bool start();
    void stop();
    // Ends it at once (SIGKILL), as a crash would; its socket file stays.
    void kill();
    // Stops the process that answers PulseAudio's clients (pulseaudio, or
    // pipewire-pulse) with SIGSTOP, as a debugger or a stuck server does: its
    // socket stays open and nothing answers; wakeUp lets it go on (SIGCONT).
    // False when there was no such process.
    bool hang();
    bool wakeUp();

    // Takes effect at the next start.
    void setModules(const QStringList& modules) { modules_ = modules; }

    // Takes the running server's "test-mic" away, as an unplugged device, and
    // adds it back under the same name. False when that failed.
    bool unplugMicrophone();
    bool plugMicrophone();

    // A null sink "speakers" (default) and a sine source "test-mic" at 660 Hz
    // (default), as in the session's server.
    static QStringList speakersAndMicrophone();
    static QStringList speakers();
    static QStringList microphone();

private:
    bool startPulseAudio();
    bool startPipeWire();
    bool answers() const;
    QProcessEnvironment environment() const;
    // Runs a tool of the server's (pw-cli) against it to its end.
    bool runTool(const QString& program, const QStringList& args) const;
    QProcess& launch(const QString& program, const QStringList& args, const QString& log);

    QString dir_;
    QStringList modules_;
    Kind kind_;
    std::vector<std::unique_ptr<QProcess>> processes_; // the server's, in start order
    std::unique_ptr<QProcess> bus_;                    // PipeWire's session bus; outlives kills
};

// A server of the test's own with the session's devices, named in
// PULSE_SERVER while the object lives (started by the test).
struct OwnServer {
    explicit OwnServer(PrivateServer::Kind kind = PrivateServer::Kind::pulseaudio)
        : server(dir.path(), PrivateServer::speakersAndMicrophone(), kind)
    {
    }
    QTemporaryDir dir;
    PrivateServer server;
    testenv::ScopedEnvironmentVariable address{"PULSE_SERVER", server.address().toUtf8()};
};

// Runs pactl with `args`; its standard output, trimmed.
QString pactl(const QStringList& args);

} // namespace soundtest
