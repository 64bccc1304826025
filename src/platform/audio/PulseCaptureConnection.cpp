/*
 * Connects a context on its own threaded main loop and blocks the constructing thread until the
 * server accepts or refuses. State changes arrive on the loop's thread and signal the waiter,
 * which then reads the state again under the lock. A failure calls release() before throwing,
 * because a constructor that throws never reaches its destructor.
 */
#include "platform/audio/PulseCaptureConnection.h"

#include "platform/core/PlatformError.h"

namespace platform {

PulseCaptureConnection::PulseCaptureConnection(const QString& clientName)
{
    loop_ = pa_threaded_mainloop_new();
    if (!loop_)
        throw PlatformError("Could not create a sound server loop");
    pa_threaded_mainloop_set_name(loop_, "Mervane.pulse");
    context_ = pa_context_new(pa_threaded_mainloop_get_api(loop_), clientName.toUtf8().constData());
    if (!context_) {
        pa_threaded_mainloop_free(loop_);
        throw PlatformError("Could not create a sound server context");
    }
    pa_context_set_state_callback(
        context_, [](pa_context*, void* self) { static_cast<PulseCaptureConnection*>(self)->signal(); }, this);
    // The loop's thread does not run yet, so connecting needs no lock here. If it fails at once,
    // the wait is skipped and `state` stays PA_CONTEXT_FAILED.
    const bool connecting = pa_context_connect(context_, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) >= 0;
    pa_threaded_mainloop_start(loop_);
    pa_context_state_t state = PA_CONTEXT_FAILED;
    if (connecting) {
        Lock lock(*this);
        waitUntil([&] {
            state = pa_context_get_state(context_);
            return state == PA_CONTEXT_READY || !PA_CONTEXT_IS_GOOD(state);
        });
    }
    if (state != PA_CONTEXT_READY) {
        const QString why = lastError();
        release();
        throw PlatformError("Could not connect to the sound server: " + why);
    }
}

PulseCaptureConnection::~PulseCaptureConnection()
{
    release();
}

void PulseCaptureConnection::release()
{
    if (!loop_)
        return;
    // Joins the loop's thread, so the teardown below needs no lock; the caller must not hold it.
    pa_threaded_mainloop_stop(loop_);
    if (context_) {
        pa_context_set_state_callback(context_, nullptr, nullptr);
        pa_context_disconnect(context_);
        pa_context_unref(context_);
        context_ = nullptr;
    }
    pa_threaded_mainloop_free(loop_);
    loop_ = nullptr;
}

QString PulseCaptureConnection::lastError() const
{
    return QString::fromUtf8(pa_strerror(pa_context_errno(context_)));
}

void PulseCaptureConnection::wait(pa_operation* operation) const
{
    if (!operation)
        return;
    // Any signal() wakes this wait, so the operation's state is checked again each time.
    while (pa_operation_get_state(operation) == PA_OPERATION_RUNNING)
        pa_threaded_mainloop_wait(loop_);
    pa_operation_unref(operation);
}

} // namespace platform
