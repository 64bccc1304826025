#pragma once

#include "platform/speech/SpeechBuffer.h"
#include "platform/speech/SpeechEngine.h"

#include <deque>
#include <memory>

struct pa_stream;

namespace platform {
class PulseConnection;
}

namespace platform::speech {

// Plays synthesized utterances one after another through a PulseAudio playback
// stream of our own. The stream carries our process id, so the capture of "all
// playback except ours" leaves it out. PulseAudio's callbacks run on the
// playback's own main-loop thread; every member below is touched only with
// that loop locked. Thread-safe.
class SpeechPlayback {
public:
    SpeechPlayback();
    ~SpeechPlayback();

    SpeechPlayback(const SpeechPlayback&) = delete;
    SpeechPlayback& operator=(const SpeechPlayback&) = delete;

    // Queues a clip. `onEnd` runs once on the playback thread (or on the
    // caller's, when the sound server cannot be reached): finished after the
    // server drained the clip to the speakers, cancelled when it failed or
    // was dropped. It must only hand the report on.
    void play(SpeechBuffer clip, SpeechEngine::EndReport onEnd);

private:
    struct Clip {
        SpeechBuffer audio;
        SpeechEngine::EndReport onEnd;
        std::size_t bytesWritten = 0;
        bool draining = false;
    };
    struct StreamDeleter {
        void operator()(pa_stream* s) const;
    };

    void connect();
    void startNext();
    void writeMore(std::size_t bytesWanted);
    void endCurrent(SpeechOutcome outcome);
    void dropAll();

    void onContextState(int state);
    static void onStreamState(pa_stream* s, void* self);
    static void onWritable(pa_stream* s, std::size_t bytes, void* self);
    static void onDrained(pa_stream* s, int success, void* self);

    std::unique_ptr<PulseConnection> connection_;
    std::unique_ptr<pa_stream, StreamDeleter> stream_;
    std::deque<Clip> queue_; // front is playing while stream_ is set
};

} // namespace platform::speech
