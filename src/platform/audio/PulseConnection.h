#pragma once

#include "platform/audio/PulseLoopLock.h"
#include "platform/audio/PulseProplist.h"

#include <pulse/pulseaudio.h>

#include <QString>

#include <chrono>
#include <functional>
#include <memory>

namespace platform {

// A connection to the sound server: a threaded main loop whose thread runs
// from construction to destruction, and one context at a time on it. A context
// that failed (the server went away) stays until the next connect replaces it,
// so the loop and its timers outlive the server. Everything that touches the
// context runs on the loop's thread or holds Lock.
class PulseConnection {
public:
    // Starts the loop's thread, named `threadName`; the contexts carry
    // `clientName` and a copy of `properties` (may be null). Throws
    // PlatformError when the loop cannot run.
    PulseConnection(const QString& clientName, const char* threadName, const pa_proplist* properties = nullptr);
    ~PulseConnection(); // drops the context and joins the loop's thread; never with Lock held

    PulseConnection(const PulseConnection&) = delete;
    PulseConnection& operator=(const PulseConnection&) = delete;

    // Runs on the loop's thread at every change of the current context's state.
    void setStateHandler(std::function<void(pa_context_state_t)> handler);

    // With Lock held or on the loop's thread: replaces the context with a new
    // one and begins to connect, without waiting. False when that failed at once.
    bool startConnecting();
    // With Lock held, not on the loop's thread: startConnecting, then waits
    // until the server answered, for kAnswerTimeout at most (a server that
    // hangs accepts the connection and says nothing). True when the context
    // is ready; after a timeout the context is ended (as a failed one).
    bool connect();

    // The longest any wait here lasts for the server.
    static constexpr std::chrono::milliseconds kAnswerTimeout{2000};
    // With Lock held or on the loop's thread: drops the context.
    void disconnect();

    bool isReady() const; // with Lock held or on the loop's thread
    pa_context* context() const { return context_.get(); }
    pa_threaded_mainloop* loop() const { return loop_.get(); }
    pa_mainloop_api* api() const;
    QString lastError() const;

    // Holds the loop's lock (not on the loop's own thread, where it is held).
    class Lock : public PulseLoopLock {
    public:
        explicit Lock(const PulseConnection& c) : PulseLoopLock(c.loop()) {}
    };

    // With Lock held: waits until `done` is true, for kAnswerTimeout at most;
    // callbacks call signal(). True when it is done.
    template <typename Done> bool waitUntil(Done done) const
    {
        Alarm alarm(*this);
        while (!done() && !alarm.rang)
            pa_threaded_mainloop_wait(loop());
        return done();
    }
    void signal() const { pa_threaded_mainloop_signal(loop(), 0); }

    // With Lock held or on the loop's thread: lets a started operation run on
    // by itself. None is started while the server is gone: nothing to do then.
    static void detach(pa_operation* operation)
    {
        if (operation)
            pa_operation_unref(operation);
    }

    // With Lock held: runs `operation` to its end (its callback must signal),
    // for kAnswerTimeout at most. False when there was no operation (the
    // server is gone), it was cancelled, or the server did not answer.
    bool wait(pa_operation* operation) const;

    // True when the last connect gave up on a server that did not answer.
    bool timedOut() const { return timedOut_; }

private:
    // A signal kAnswerTimeout from now, under Lock, that ends a wait.
    struct Alarm {
        explicit Alarm(const PulseConnection& c);
        ~Alarm();
        Alarm(const Alarm&) = delete;
        Alarm& operator=(const Alarm&) = delete;
        static void ring(pa_mainloop_api* api, pa_time_event* event, const struct timeval* when, void* self);
        const PulseConnection& connection;
        pa_time_event* event = nullptr;
        bool rang = false;
    };

    struct LoopDeleter {
        void operator()(pa_threaded_mainloop* loop) const;
    };
    struct ContextDeleter {
        void operator()(pa_context* context) const;
    };

    static void onState(pa_context* context, void* self);

    bool timedOut_ = false;
    const QByteArray clientName_;
    PulseProplist properties_;
    std::function<void(pa_context_state_t)> onStateChanged_;
    std::unique_ptr<pa_threaded_mainloop, LoopDeleter> loop_;
    std::unique_ptr<pa_context, ContextDeleter> context_; // after the loop: goes first
};

} // namespace platform
