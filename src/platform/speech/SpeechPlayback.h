#pragma once

#include "platform/speech/SpeechBuffer.h"
#include "platform/speech/SpeechEngine.h"

#include <cstdint>
#include <deque>
#include <memory>

struct pa_stream;
struct pa_time_event;
struct pa_mainloop_api;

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

    // Queues a clip. `onStarted` (may be empty) runs once on the playback
    // thread when the server took the first of its sound. `onEnd` runs once
    // on the playback thread (or on the caller's, when the sound server
    // cannot be reached): finished after the server drained the clip to the
    // speakers, cancelled when it failed or was dropped. Both must only hand
    // the report on. A server that hangs (stopped, stuck) never holds a clip
    // for long: one that has not begun kStartLimitUs after its turn came, or
    // not ended kEndMarginUs after its own length (room for a sink's own
    // latency, which can be a second or two), is dropped.
    // A clip played now ends the one playing and every one queued.
    enum class Turn { afterTheOthers, now };
    void play(SpeechBuffer clip, SpeechEngine::EndReport onEnd, SpeechEngine::StartReport onStarted = {},
              Turn turn = Turn::afterTheOthers);

    static constexpr uint64_t kStartLimitUs = 1'000'000;
    static constexpr uint64_t kEndMarginUs = 3'000'000;

private:
    struct Clip {
        SpeechBuffer audio;
        SpeechEngine::EndReport onEnd;
        SpeechEngine::StartReport onStarted;
        std::size_t bytesWritten = 0;
        bool draining = false;
        bool timed = false; // its limit runs
    };
    struct StreamDeleter {
        void operator()(pa_stream* s) const;
    };
    struct TimeEventDeleter {
        pa_mainloop_api* api; // value-initialised (null) by unique_ptr
        void operator()(pa_time_event* event) const;
    };

    void connect();
    void startNext();
    void writeMore(std::size_t bytesWanted);
    void endCurrent(SpeechOutcome outcome);
    void dropAll();
    // The front clip's limit: its start, then its end.
    void limitFront(uint64_t fromNowUs);
    static void onLimit(pa_mainloop_api* api, pa_time_event* event, const struct timeval* when, void* self);

    void onContextState(int state);
    static void onStreamState(pa_stream* s, void* self);
    static void onWritable(pa_stream* s, std::size_t bytes, void* self);
    static void onDrained(pa_stream* s, int success, void* self);

    std::unique_ptr<PulseConnection> connection_;
    std::unique_ptr<pa_stream, StreamDeleter> stream_;
    std::deque<Clip> queue_; // front is playing while stream_ is set
    std::unique_ptr<pa_time_event, TimeEventDeleter> limit_; // the front clip's, while it runs
};

} // namespace platform::speech
