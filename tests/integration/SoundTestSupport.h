#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

#include <pulse/pulseaudio.h>

#include <chrono>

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

// Runs pactl with `args`; its standard output, trimmed.
QString pactl(const QStringList& args);

} // namespace soundtest
