/*
 * Runs a libpulse context on a threaded main loop and turns its asynchronous state changes and
 * operations into waits with a time limit. connect begins through startConnecting, then sleeps in
 * waitUntil; onState, on the loop's thread, signals at state changes so that the sleeper tests its
 * condition again, and an Alarm sends the same signal when time is up. The context works through
 * the loop's API, so it has to go before the loop does.
 */
#include "platform/audio/PulseConnection.h"

#include "platform/core/PlatformError.h"

#include <pulse/timeval.h>

namespace platform {

void PulseConnection::LoopDeleter::operator()(pa_threaded_mainloop* loop) const
{
    pa_threaded_mainloop_stop(loop); // joins the loop's thread
    pa_threaded_mainloop_free(loop);
}

// Callbacks are cleared first, so that the disconnect does not report back
// into an owner that is replacing or destroying the context.
void PulseConnection::ContextDeleter::operator()(pa_context* context) const
{
    pa_context_set_state_callback(context, nullptr, nullptr);
    pa_context_set_subscribe_callback(context, nullptr, nullptr);
    pa_context_disconnect(context);
    pa_context_unref(context);
}

PulseConnection::PulseConnection(const QString& clientName, const char* threadName, const pa_proplist* properties)
    : clientName_(clientName.toUtf8()), properties_(properties ? pa_proplist_copy(properties) : pa_proplist_new())
{
    loop_.reset(pa_threaded_mainloop_new());
    if (!loop_)
        throw PlatformError("Could not create a sound server loop");
    pa_threaded_mainloop_set_name(loop_.get(), threadName);
    if (pa_threaded_mainloop_start(loop_.get()) < 0) {
        // Released first: the unique_ptr would otherwise run LoopDeleter during the throw and free
        // the loop a second time.
        pa_threaded_mainloop_free(loop_.release());
        throw PlatformError("Could not start a sound server loop");
    }
}

PulseConnection::~PulseConnection()
{
    {
        // The lock must be gone again before the loop is reset: stopping joins a thread that needs
        // this lock to finish.
        Lock lock(*this);
        context_.reset();
    }
    loop_.reset();
}

void PulseConnection::setStateHandler(std::function<void(pa_context_state_t)> handler)
{
    onStateChanged_ = std::move(handler);
}

pa_mainloop_api* PulseConnection::api() const
{
    return pa_threaded_mainloop_get_api(loop_.get());
}

bool PulseConnection::startConnecting()
{
    // The new context is made before the old one is dropped; if that fails, context_ is left null.
    context_.reset(pa_context_new_with_proplist(api(), clientName_.constData(), properties_.get()));
    if (!context_)
        return false;
    pa_context_set_state_callback(context_.get(), &PulseConnection::onState, this);
    // Never start a server of our own: the user's session owns it.
    return pa_context_connect(context_.get(), nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) >= 0;
}

PulseConnection::Alarm::Alarm(const PulseConnection& c) : connection(c)
{
    timeval when{};
    pa_gettimeofday(&when);
    // Wall-clock time plus kAnswerTimeout in microseconds: 2000 ms become 2,000,000.
    pa_timeval_add(&when, pa_usec_t(std::chrono::microseconds(kAnswerTimeout).count()));
    event = c.api()->time_new(c.api(), &when, &Alarm::ring, this);
}

PulseConnection::Alarm::~Alarm()
{
    if (event)
        connection.api()->time_free(event);
}

void PulseConnection::Alarm::ring(pa_mainloop_api*, pa_time_event*, const struct timeval*, void* self)
{
    auto* alarm = static_cast<Alarm*>(self);
    alarm->rang = true;
    alarm->connection.signal();
}

bool PulseConnection::connect()
{
    timedOut_ = false;
    if (!startConnecting())
        return false;
    // A refused connection also ends the wait with true, since a failed state is not good; false
    // means that time ran out.
    if (!waitUntil([this] { return !PA_CONTEXT_IS_GOOD(pa_context_get_state(context_.get())) || isReady(); })) {
        // Given up: the context stays, ended, as a failed one does, until
        // the next connect replaces it; its owner hears nothing of the end.
        timedOut_ = true;
        pa_context_set_state_callback(context_.get(), nullptr, nullptr);
        pa_context_disconnect(context_.get());
        return false;
    }
    return isReady();
}

void PulseConnection::disconnect()
{
    context_.reset();
}

bool PulseConnection::isReady() const
{
    return context_ && pa_context_get_state(context_.get()) == PA_CONTEXT_READY;
}

QString PulseConnection::lastError() const
{
    // The context was ended from this side then, so its own error would not tell of the timeout.
    if (timedOut_)
        return QString::fromUtf8(pa_strerror(PA_ERR_TIMEOUT));
    return QString::fromUtf8(pa_strerror(context_ ? pa_context_errno(context_.get()) : PA_ERR_CONNECTIONREFUSED));
}

bool PulseConnection::wait(pa_operation* operation) const
{
    if (!operation)
        return false;
    waitUntil([operation] { return pa_operation_get_state(operation) != PA_OPERATION_RUNNING; });
    // Still running means the alarm rang. Cancelling keeps the callback from running later, into
    // data its caller may have given up.
    if (pa_operation_get_state(operation) == PA_OPERATION_RUNNING)
        pa_operation_cancel(operation);
    const bool done = pa_operation_get_state(operation) == PA_OPERATION_DONE;
    pa_operation_unref(operation);
    return done;
}

void PulseConnection::onState(pa_context* context, void* self)
{
    auto* me = static_cast<PulseConnection*>(self);
    // Needed without a handler too: waits for an operation wake up here when the context fails.
    me->signal();
    if (me->onStateChanged_)
        me->onStateChanged_(pa_context_get_state(context));
}

} // namespace platform
