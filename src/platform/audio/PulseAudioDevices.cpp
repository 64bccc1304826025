#include "platform/audio/PulseAudioDevices.h"

#include "platform/audio/PulseConnection.h"
#include "platform/core/Log.h"
#include "platform/core/MainThread.h"
#include "platform/core/PlatformError.h"

#include <QPointer>

#include <pulse/context.h>
#include <pulse/introspect.h>
#include <pulse/operation.h>
#include <pulse/proplist.h>
#include <pulse/subscribe.h>
#include <pulse/thread-mainloop.h>
#include <pulse/timeval.h>

#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <vector>

#include <unistd.h>

namespace platform {

namespace {

// How long construction waits for the first connection. A local server answers
// in a few milliseconds; a missing one fails at once.
constexpr std::chrono::milliseconds kFirstConnectTimeoutMs{2000};
// How long one query waits for the server's answer before giving up. A local
// server answers in a few milliseconds; one that does not answer in this time
// is taken as hung (stopped, or stuck in a debugger), and the queries after it
// answer at once with what it said last, until it answers again: the main
// thread asks for devices on every change of the window and must never wait
// on a stopped server for longer than this, once.
constexpr std::chrono::milliseconds kQueryTimeoutMs{500};
// Pause between connection attempts while no server answers.
constexpr pa_usec_t kReconnectIntervalUs = 1'000'000;

const char* const kClientName = "Mervane";

// --- RAII for the library's objects --------------------------------------------

struct OperationDeleter {
    // Gives up only our reference; a running operation goes on without it. That lets
    // connectionReady() start requests and drop them at once.
    void operator()(pa_operation* operation) const { pa_operation_unref(operation); }
};
using OperationPtr = std::unique_ptr<pa_operation, OperationDeleter>;

// Freeing a timer needs the loop's function table, so the deleter carries it. The null table of an
// empty pointer is harmless, because unique_ptr does not call its deleter for a null event.
struct TimeEventDeleter {
    pa_mainloop_api* api = nullptr;
    void operator()(pa_time_event* event) const { api->time_free(event); }
};
using TimeEventPtr = std::unique_ptr<pa_time_event, TimeEventDeleter>;

// --- One question in flight ------------------------------------------------------

// Filled on the loop thread by the operation's callbacks, waited for on the
// caller's thread. The results are read only after the operation is finished or
// cancelled under the loop's lock, so no callback touches them afterwards.
struct Waiter {
    std::mutex mutex;
    std::condition_variable finishedChanged;
    // Remembers a finish that came before the wait began, and tells a real wakeup from a spurious
    // one.
    bool finished = false;

    void finish()
    {
        {
            // Setting the flag under the mutex keeps the notification from falling between the
            // waiter's check and its sleep.
            std::lock_guard lock(mutex);
            finished = true;
        }
        // The Waiter lives on the caller's stack, but it still exists here: ask() must take the
        // loop's lock before it returns, and the loop thread holds that lock while it runs
        // callbacks.
        finishedChanged.notify_all();
    }
    // Does not say whether the time ran out; ask() learns that from the operation's own state.
    void waitFor(std::chrono::milliseconds timeout)
    {
        std::unique_lock lock(mutex);
        finishedChanged.wait_for(lock, timeout, [this] { return finished; });
    }
};

// Loop thread: an operation left the running state (done, failed, or cancelled
// because the connection went away).
void onOperationState(pa_operation* operation, void* userdata)
{
    if (pa_operation_get_state(operation) != PA_OPERATION_RUNNING)
        static_cast<Waiter*>(userdata)->finish();
}

QString fromUtf8(const char* text)
{
    return text ? QString::fromUtf8(text) : QString();
}

// A missing property reads as an empty string and matches nothing, so a device that tells neither
// is not built in. A device on the "usb" bus counts only if its form factor is "internal".
bool isBuiltInTransport(const pa_proplist* properties)
{
    const QString formFactor = fromUtf8(pa_proplist_gets(properties, PA_PROP_DEVICE_FORM_FACTOR));
    const QString bus = fromUtf8(pa_proplist_gets(properties, PA_PROP_DEVICE_BUS));
    return formFactor == "internal" || bus == "pci" || bus == "platform";
}

struct MicrophoneQuery : Waiter {
    QList<Microphone> microphones;
};

void onMicrophoneInfo(pa_context*, const pa_source_info* info, int eol, void* userdata)
{
    // eol is nonzero at the end of the list and on failure. A real input monitors no sink, which
    // the server marks with the invalid index.
    if (eol || !info || info->monitor_of_sink != PA_INVALID_INDEX)
        return;
    // The strings in info are valid only during the callback, so they are copied into the result.
    const QString name = fromUtf8(info->name);
    const QString description = fromUtf8(info->description);
    static_cast<MicrophoneQuery*>(userdata)->microphones.append(
        Microphone{name, description.isEmpty() ? name : description, isBuiltInTransport(info->proplist)});
}

struct OutputQuery : Waiter {
    QList<AudioOutput> outputs;
};

void onOutputInfo(pa_context*, const pa_sink_info* info, int eol, void* userdata)
{
    // A sink without a name is left out, because its name is the id used to select it.
    if (eol || !info || !info->name)
        return;
    std::optional<QString> name;
    // An empty description stays an empty string; only a null one gives none.
    if (info->description)
        name = fromUtf8(info->description);
    static_cast<OutputQuery*>(userdata)->outputs.append(AudioOutput{fromUtf8(info->name), name});
}

struct PlaybackQuery : Waiter {
    QStringList applications;
};

void onPlaybackInfo(pa_context*, const pa_sink_input_info* info, int eol, void* userdata)
{
    // A corked stream is paused and so does not count as playing. Below, a stream without a
    // process id reads as 0, which does not match our own id, and is kept.
    if (eol || !info || info->corked)
        return;
    // Our own announcements are marked with our process.
    if (QByteArray(pa_proplist_gets(info->proplist, PA_PROP_APPLICATION_PROCESS_ID)).toLongLong() == getpid())
        return;
    const QString name = fromUtf8(pa_proplist_gets(info->proplist, PA_PROP_APPLICATION_NAME));
    if (!name.isEmpty())
        static_cast<PlaybackQuery*>(userdata)->applications.append(name);
}

struct ServerQuery : Waiter {
    std::optional<QString> defaultSource;
    std::optional<QString> defaultSink;
};

void onServerInfo(pa_context*, const pa_server_info* info, void* userdata)
{
    // A default that is null or empty stays none, so callers do not get an empty id.
    auto* query = static_cast<ServerQuery*>(userdata);
    if (info && info->default_source_name && *info->default_source_name)
        query->defaultSource = fromUtf8(info->default_source_name);
    if (info && info->default_sink_name && *info->default_sink_name)
        query->defaultSink = fromUtf8(info->default_sink_name);
}

struct SuccessQuery : Waiter {
    // Stays false when no answer comes.
    bool succeeded = false;
};

void onSuccess(pa_context*, int success, void* userdata)
{
    static_cast<SuccessQuery*>(userdata)->succeeded = success;
}

} // namespace

struct PulseAudioDevices::Impl {
    struct Source {
        QString name;
        bool monitor = false;
    };
    // The QPointer turns null when the context is destroyed, which is how dispatch() knows to drop
    // the handler.
    struct Handler {
        QPointer<QObject> context;
        std::function<void(const AudioDeviceEvent&)> fn;
    };

    // Null when the loop could not be set up; queries and the destructor check for that.
    std::unique_ptr<PulseConnection> connection;
    // Main thread: receives the events posted from the loop thread and hands
    // them to the handlers. Destroying it drops events still in flight.
    std::unique_ptr<QObject> relay = std::make_unique<QObject>();
    std::vector<Handler> handlers; // main thread only

    // Loop thread, or under the loop's lock.
    TimeEventPtr reconnectTimer;
    // Tells the loss of a working connection from one more failed attempt.
    bool wasReady = false;
    bool stopping = false;
    // Removal events carry only the index: these remember what it named.
    std::map<uint32_t, Source> sources;
    // Filled by the listing at connection and by events for new sinks, and emptied when the
    // connection fails.
    std::map<uint32_t, QString> sinks;

    // Whether the server answers its queries (loop thread, or under the lock).
    // False from a query that timed out until the probe sent then returns.
    bool answering = true;
    // What the server said last, answered while it does not answer.
    struct LastAnswers {
        QList<Microphone> microphones;
        QList<AudioOutput> outputs;
        std::optional<QString> defaultSource;
        std::optional<QString> defaultSink;
    };
    std::mutex lastMutex;
    LastAnswers last; // under lastMutex

    // The first connection attempt, waited for by the constructor.
    std::mutex attemptMutex;
    std::condition_variable attemptChanged;
    // Set by the first success or failure and not cleared again.
    bool attempted = false;

    Impl()
    {
        try {
            connection = std::make_unique<PulseConnection>(kClientName, "Mervane.pulse");
        } catch (const PlatformError&) {
            return; // no loop: every query answers empty
        }
        // Set before connecting, so that the first state change is not missed.
        connection->setStateHandler([this](pa_context_state_t state) { onContextState(state); });
        {
            PulseConnection::Lock lock(*connection);
            connect();
        }
        // The loop's lock is released by now. Holding it here would block the callbacks that call
        // markAttempted(), and the wait would run to its full two seconds.
        std::unique_lock lock(attemptMutex);
        // Running out of time is no failure: the attempt goes on, and its success is reported
        // later as an added server event.
        attemptChanged.wait_for(lock, kFirstConnectTimeoutMs, [this] { return attempted; });
    }

    ~Impl()
    {
        if (!connection)
            return;
        {
            PulseConnection::Lock lock(*connection);
            // Set before disconnecting, so that if this reports the end of the context,
            // connectionFailed() starts no new timer.
            stopping = true;
            connection->disconnect();
            // Freed while the loop it belongs to still exists.
            reconnectTimer.reset();
        }
        // Members are destroyed in reverse order, so the connection, declared first, would outlive
        // the relay and the maps its callbacks use. It is ended here by hand, after the lock that
        // refers to it is gone.
        connection.reset();
    }

    pa_mainloop_api* api() { return connection->api(); }
    pa_context* context() { return connection->context(); }

    // --- Connection (loop thread or under the lock) --------------------------------

    void connect()
    {
        // An attempt that cannot even start takes the same path as one that fails later, so it is
        // retried too.
        if (!connection->startConnecting())
            connectionFailed();
    }

    void onContextState(pa_context_state_t state)
    {
        // The steps between connecting and ready need no action.
        switch (state) {
        case PA_CONTEXT_READY:
            connectionReady();
            break;
        case PA_CONTEXT_FAILED:
        case PA_CONTEXT_TERMINATED:
            connectionFailed();
            break;
        default:
            break;
        }
    }

    void connectionReady()
    {
        wasReady = true;
        answering = true;
        pa_context_set_subscribe_callback(context(), &Impl::onSubscription, this);
        const auto mask = pa_subscription_mask_t(PA_SUBSCRIPTION_MASK_SOURCE | PA_SUBSCRIPTION_MASK_SINK |
                                                 PA_SUBSCRIPTION_MASK_SERVER);
        OperationPtr(pa_context_subscribe(context(), mask, nullptr, nullptr));
        OperationPtr(pa_context_get_source_info_list(context(), &Impl::onKnownSource, this));
        OperationPtr(pa_context_get_sink_info_list(context(), &Impl::onKnownSink, this));
        post({AudioDeviceEvent::Kind::server, AudioDeviceEvent::Change::added, {}});
        markAttempted();
    }

    void connectionFailed()
    {
        answering = true; // a new connection is asked afresh
        {
            std::lock_guard lock(lastMutex);
            last = {};
        }
        sources.clear();
        sinks.clear();
        if (wasReady)
            post({AudioDeviceEvent::Kind::server, AudioDeviceEvent::Change::removed, {}});
        wasReady = false;
        scheduleReconnect();
        markAttempted();
    }

    void markAttempted()
    {
        {
            std::lock_guard lock(attemptMutex);
            attempted = true;
        }
        attemptChanged.notify_all();
    }

    // The failed context is replaced from a timer, never from inside its own callback.
    void scheduleReconnect()
    {
        // At most one retry is pending, however many failures are reported, and none is set once
        // destruction has begun.
        if (reconnectTimer || stopping)
            return;
        // The loop's timers take a point in time, not a duration, so the pause is added to the
        // current time.
        timeval when{};
        pa_gettimeofday(&when);
        pa_timeval_add(&when, kReconnectIntervalUs);
        reconnectTimer =
            TimeEventPtr(api()->time_new(api(), &when, &Impl::onReconnectTimer, this), TimeEventDeleter{api()});
    }

    static void onReconnectTimer(pa_mainloop_api*, pa_time_event*, const timeval*, void* userdata)
    {
        auto* self = static_cast<Impl*>(userdata);
        // Cleared before connecting: if the attempt fails at once, scheduleReconnect() would take
        // the old timer for a pending one and retrying would stop.
        self->reconnectTimer.reset();
        self->connect();
    }

    // --- Device events (loop thread) -----------------------------------------------

    static void onSubscription(pa_context*, pa_subscription_event_type_t type, uint32_t index, void* userdata)
    {
        auto* self = static_cast<Impl*>(userdata);
        // The event type packs the kind of object and the kind of change into one number; the two
        // masks separate them.
        const int change = type & PA_SUBSCRIPTION_EVENT_TYPE_MASK;
        switch (type & PA_SUBSCRIPTION_EVENT_FACILITY_MASK) {
        case PA_SUBSCRIPTION_EVENT_SOURCE:
            self->sourceEvent(change, index);
            break;
        case PA_SUBSCRIPTION_EVENT_SINK:
            self->sinkEvent(change, index);
            break;
        case PA_SUBSCRIPTION_EVENT_SERVER:
            self->post({AudioDeviceEvent::Kind::server, AudioDeviceEvent::Change::changed, {}});
            break;
        default:
            break;
        }
    }

    void sourceEvent(int change, uint32_t index)
    {
        // A new device is known only by its index here, so its name is asked for and onNewSource()
        // posts the event.
        if (change == PA_SUBSCRIPTION_EVENT_NEW) {
            OperationPtr(pa_context_get_source_info_by_index(context(), index, &Impl::onNewSource, this));
            return;
        }
        const auto found = sources.find(index);
        // A change can arrive before the answer that names the device. It is skipped, as there is
        // no id to report yet.
        if (found == sources.end())
            return;
        // Copied, because erasing the entry would destroy the name that the event still needs.
        const Source source = found->second;
        if (change == PA_SUBSCRIPTION_EVENT_REMOVE)
            sources.erase(found);
        if (source.monitor)
            return; // a monitor is part of its output, reported there
        post({AudioDeviceEvent::Kind::microphone,
              change == PA_SUBSCRIPTION_EVENT_REMOVE ? AudioDeviceEvent::Change::removed
                                                     : AudioDeviceEvent::Change::changed,
              source.name});
    }

    // Works like sourceEvent(), except that no sink is held back as a monitor.
    void sinkEvent(int change, uint32_t index)
    {
        if (change == PA_SUBSCRIPTION_EVENT_NEW) {
            OperationPtr(pa_context_get_sink_info_by_index(context(), index, &Impl::onNewSink, this));
            return;
        }
        const auto found = sinks.find(index);
        if (found == sinks.end())
            return;
        const QString name = found->second;
        if (change == PA_SUBSCRIPTION_EVENT_REMOVE)
            sinks.erase(found);
        post({AudioDeviceEvent::Kind::output,
              change == PA_SUBSCRIPTION_EVENT_REMOVE ? AudioDeviceEvent::Change::removed
                                                     : AudioDeviceEvent::Change::changed,
              name});
    }

    // Records a source that existed at connection and posts nothing, unlike onNewSource().
    static void onKnownSource(pa_context*, const pa_source_info* info, int eol, void* userdata)
    {
        if (!eol && info)
            static_cast<Impl*>(userdata)->rememberSource(*info);
    }

    static void onNewSource(pa_context*, const pa_source_info* info, int eol, void* userdata)
    {
        if (eol || !info)
            return; // gone again before it could be read
        auto* self = static_cast<Impl*>(userdata);
        // Monitors are remembered too, so that sourceEvent() can recognise their later changes and
        // keep them quiet.
        const Source source = self->rememberSource(*info);
        if (!source.monitor)
            self->post({AudioDeviceEvent::Kind::microphone, AudioDeviceEvent::Change::added, source.name});
    }

    Source rememberSource(const pa_source_info& info)
    {
        Source source{fromUtf8(info.name), info.monitor_of_sink != PA_INVALID_INDEX};
        // Overwrites an earlier entry, so an index that is both listed and announced keeps one
        // entry with the latest name.
        sources[info.index] = source;
        return source;
    }

    static void onKnownSink(pa_context*, const pa_sink_info* info, int eol, void* userdata)
    {
        if (!eol && info)
            static_cast<Impl*>(userdata)->sinks[info->index] = fromUtf8(info->name);
    }

    static void onNewSink(pa_context*, const pa_sink_info* info, int eol, void* userdata)
    {
        // The sink can vanish before the answer; then nothing was remembered, and its removal
        // event is ignored as well.
        if (eol || !info)
            return;
        auto* self = static_cast<Impl*>(userdata);
        self->sinks[info->index] = fromUtf8(info->name);
        self->post({AudioDeviceEvent::Kind::output, AudioDeviceEvent::Change::added, fromUtf8(info->name)});
    }

    // Any thread: hands the event to the main thread.
    void post(AudioDeviceEvent event)
    {
        // Both the relay and the event are needed later, so the event is copied into the call.
        QMetaObject::invokeMethod(
            relay.get(), [this, event] { dispatch(event); }, Qt::QueuedConnection);
    }

    // Main thread: each handler runs on its context's thread and is dropped with it.
    void dispatch(const AudioDeviceEvent& event)
    {
        // Handlers of destroyed contexts are removed at the next event, not at the moment of
        // destruction.
        std::erase_if(handlers, [](const Handler& h) { return h.context.isNull(); });
        // The function and the event are copied into each call, so it does not depend on the
        // handler list staying as it is.
        for (const Handler& h : handlers)
            postTo(h.context.data(), [fn = h.fn, event] { fn(event); });
    }

    // --- Queries (caller's thread) ------------------------------------------------

    // How a query went: answered, failed (no server, or it said no), or not
    // asked because the server does not answer now.
    enum class Asked { answered, failed, notAnswering };

    // Starts an operation under the lock, waits for it outside the lock, and
    // cancels it when the server does not answer in time; from then on the
    // server counts as not answering until a probe comes back.
    template <typename Start> Asked ask(Start start, Waiter& waiter)
    {
        if (!connection || pa_threaded_mainloop_in_thread(connection->loop()))
            return Asked::failed;
        OperationPtr operation;
        {
            PulseConnection::Lock lock(*connection);
            if (!connection->isReady())
                return Asked::failed;
            if (!answering)
                return Asked::notAnswering;
            operation.reset(start(context()));
            if (!operation)
                return Asked::failed;
            pa_operation_set_state_callback(operation.get(), &onOperationState, &waiter);
        }
        waiter.waitFor(kQueryTimeoutMs);
        PulseConnection::Lock lock(*connection);
        const pa_operation_state_t state = pa_operation_get_state(operation.get());
        if (state == PA_OPERATION_RUNNING) {
            pa_operation_cancel(operation.get());
            if (answering && connection->isReady())
                stoppedAnswering();
        }
        pa_operation_set_state_callback(operation.get(), nullptr, nullptr);
        operation.reset();
        if (state == PA_OPERATION_RUNNING)
            return Asked::notAnswering;
        return state == PA_OPERATION_DONE ? Asked::answered : Asked::failed;
    }

    // Under the lock: the server did not answer in time. One question stays
    // in flight; its answer says the server is back.
    void stoppedAnswering()
    {
        answering = false;
        OperationPtr(pa_context_get_server_info(context(), &Impl::onProbeAnswered, this));
        Log::write(QString::asprintf("the sound server did not answer within %.1f s: devices are as it said last "
                                     "until it answers again",
                                     double(kQueryTimeoutMs.count()) / 1000));
    }

    static void onProbeAnswered(pa_context*, const pa_server_info*, void* userdata)
    {
        auto* self = static_cast<Impl*>(userdata);
        if (self->answering)
            return;
        self->answering = true;
        Log::write("the sound server answers again");
        // What changed meanwhile is read afresh, as after a change of defaults.
        self->post({AudioDeviceEvent::Kind::server, AudioDeviceEvent::Change::changed, {}});
    }

    template <typename Field, typename Value> void remember(Field LastAnswers::*field, const Value& value)
    {
        std::lock_guard lock(lastMutex);
        last.*field = value;
    }
    template <typename Field> Field lastAnswer(Field LastAnswers::*field)
    {
        std::lock_guard lock(lastMutex);
        return last.*field;
    }
    // A query's result: the fresh answer (kept for later), what the server
    // said last, or nothing.
    template <typename Value> Value settle(Asked asked, const Value& fresh, Value LastAnswers::*field)
    {
        switch (asked) {
        case Asked::answered:
            remember(field, fresh);
            return fresh;
        case Asked::notAnswering:
            return lastAnswer(field);
        case Asked::failed:
            break;
        }
        return Value{};
    }
};

// Can block for up to two seconds while the first connection is tried.
PulseAudioDevices::PulseAudioDevices() : impl_(std::make_unique<Impl>()) {}

// Defined here, where Impl is a complete type that unique_ptr can delete.
PulseAudioDevices::~PulseAudioDevices() = default;

QList<Microphone> PulseAudioDevices::microphones()
{
    MicrophoneQuery query;
    const Impl::Asked asked = impl_->ask(
        [&](pa_context* c) { return pa_context_get_source_info_list(c, &onMicrophoneInfo, &query); }, query);
    return impl_->settle(asked, query.microphones, &Impl::LastAnswers::microphones);
}

QList<AudioOutput> PulseAudioDevices::outputs()
{
    OutputQuery query;
    const Impl::Asked asked =
        impl_->ask([&](pa_context* c) { return pa_context_get_sink_info_list(c, &onOutputInfo, &query); }, query);
    return impl_->settle(asked, query.outputs, &Impl::LastAnswers::outputs);
}

QStringList PulseAudioDevices::playingApplications()
{
    PlaybackQuery query;
    const Impl::Asked asked = impl_->ask(
        [&](pa_context* c) { return pa_context_get_sink_input_info_list(c, &onPlaybackInfo, &query); }, query);
    return asked == Impl::Asked::answered ? query.applications : QStringList{};
}

std::optional<QString> PulseAudioDevices::defaultInputID()
{
    ServerQuery query;
    const Impl::Asked asked =
        impl_->ask([&](pa_context* c) { return pa_context_get_server_info(c, &onServerInfo, &query); }, query);
    if (asked == Impl::Asked::answered)
        impl_->remember(&Impl::LastAnswers::defaultSink, query.defaultSink);
    return impl_->settle(asked, query.defaultSource, &Impl::LastAnswers::defaultSource);
}

std::optional<QString> PulseAudioDevices::defaultOutputID()
{
    ServerQuery query;
    const Impl::Asked asked =
        impl_->ask([&](pa_context* c) { return pa_context_get_server_info(c, &onServerInfo, &query); }, query);
    if (asked == Impl::Asked::answered)
        impl_->remember(&Impl::LastAnswers::defaultSource, query.defaultSource);
    return impl_->settle(asked, query.defaultSink, &Impl::LastAnswers::defaultSink);
}

bool PulseAudioDevices::setDefaultInput(const QString& id)
{
    SuccessQuery query;
    const QByteArray name = id.toUtf8();
    const auto start = [&](pa_context* c) {
        return pa_context_set_default_source(c, name.constData(), &onSuccess, &query);
    };
    return impl_->ask(start, query) == Impl::Asked::answered && query.succeeded;
}

bool PulseAudioDevices::setDefaultOutput(const QString& uid)
{
    SuccessQuery query;
    const QByteArray name = uid.toUtf8();
    const auto start = [&](pa_context* c) {
        return pa_context_set_default_sink(c, name.constData(), &onSuccess, &query);
    };
    return impl_->ask(start, query) == Impl::Asked::answered && query.succeeded;
}

void PulseAudioDevices::onDevicesChanged(QObject* context, std::function<void(const AudioDeviceEvent&)> handler)
{
    // The list has no lock, which is why registration belongs on the main thread, where dispatch()
    // walks it. Earlier events are not repeated for a new handler.
    impl_->handlers.push_back({context, std::move(handler)});
}

bool PulseAudioDevices::connected()
{
    if (!impl_->connection)
        return false;
    // The state changes on the loop thread, so it is read under the lock; the answer may be out of
    // date as soon as it is returned.
    PulseConnection::Lock lock(*impl_->connection);
    return impl_->connection->isReady();
}

} // namespace platform
