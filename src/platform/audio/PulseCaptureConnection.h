#pragma once

#include "platform/audio/PulseLoopLock.h"

#include <pulse/pulseaudio.h>

#include <QString>

namespace platform {

// A connection to the sound server for capturing: its own threaded main loop
// and a context, both released in the destructor. Everything that touches
// the context runs on the loop's thread or holds Lock.
class PulseCaptureConnection {
public:
    // Connects and waits until the server answered; throws PlatformError.
    explicit PulseCaptureConnection(const QString& clientName);
    ~PulseCaptureConnection(); // disconnects and joins the loop's thread

    PulseCaptureConnection(const PulseCaptureConnection&) = delete;
    PulseCaptureConnection& operator=(const PulseCaptureConnection&) = delete;

    pa_context* context() const { return context_; }
    pa_threaded_mainloop* loop() const { return loop_; }
    QString lastError() const;

    // Holds the loop's lock (not on the loop's own thread, where it is held).
    class Lock : public PulseLoopLock {
    public:
        explicit Lock(const PulseCaptureConnection& c) : PulseLoopLock(c.loop_) {}
    };

    // With Lock held: waits until `done` is true; callbacks call signal().
    template <typename Done> void waitUntil(Done done) const
    {
        while (!done())
            pa_threaded_mainloop_wait(loop_);
    }
    void signal() const { pa_threaded_mainloop_signal(loop_, 0); }

    // With Lock held: runs `operation` to its end (its callback must signal).
    void wait(pa_operation* operation) const;

private:
    void release();

    pa_threaded_mainloop* loop_ = nullptr;
    pa_context* context_ = nullptr;
};

} // namespace platform
