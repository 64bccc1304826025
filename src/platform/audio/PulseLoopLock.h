#pragma once

#include <pulse/thread-mainloop.h>

namespace platform {

// Holds a PulseAudio threaded main loop's lock for one scope. Every call into
// the library from outside the loop's own thread (where the lock is already
// held) happens under it.
class PulseLoopLock {
public:
    explicit PulseLoopLock(pa_threaded_mainloop* loop) : loop_(loop) { pa_threaded_mainloop_lock(loop_); }
    ~PulseLoopLock() { pa_threaded_mainloop_unlock(loop_); }
    PulseLoopLock(const PulseLoopLock&) = delete;
    PulseLoopLock& operator=(const PulseLoopLock&) = delete;

private:
    pa_threaded_mainloop* loop_;
};

} // namespace platform
