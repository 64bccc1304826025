#include "platform/audio/PulseApplicationAudio.h"

#include "platform/core/Log.h"
#include "platform/core/PlatformError.h"

#include <QFile>

#include <unistd.h>

namespace platform {

namespace {

// How far up the parent chain a playback process may be from the window's:
// browsers and Electron applications play from a helper process.
constexpr int kMaxAncestorSteps = 8;

// The parent of `pid` from /proc; 0 when unknown.
qint64 parentOf(qint64 pid)
{
    QFile stat(QString("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray text = stat.readAll();
    // "pid (comm) state ppid ...": comm may hold spaces and parentheses.
    const int close = text.lastIndexOf(')');
    const QList<QByteArray> fields = text.mid(close + 2).split(' ');
    return fields.size() > 1 ? fields[1].toLongLong() : 0;
}

bool isSelfOrDescendant(qint64 pid, qint64 ancestor)
{
    for (int step = 0; pid > 1 && step <= kMaxAncestorSteps; ++step) {
        if (pid == ancestor)
            return true;
        pid = parentOf(pid);
    }
    return false;
}

qint64 processOf(const pa_sink_input_info& info)
{
    const char* value = info.proplist ? pa_proplist_gets(info.proplist, PA_PROP_APPLICATION_PROCESS_ID) : nullptr;
    return value ? QByteArray(value).toLongLong() : 0;
}

QString propertyOf(const pa_sink_input_info& info, const char* key)
{
    const char* value = info.proplist ? pa_proplist_gets(info.proplist, key) : nullptr;
    return value ? QString::fromUtf8(value) : QString();
}

// The playback stream names the application `name`, in any letter case.
bool isNamed(const pa_sink_input_info& info, const QString& name)
{
    if (name.isEmpty())
        return false;
    for (const char* key : {PA_PROP_APPLICATION_NAME, PA_PROP_APPLICATION_PROCESS_BINARY})
        if (propertyOf(info, key).compare(name, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

} // namespace

PulseApplicationAudio::PulseApplicationAudio(const StreamConfiguration& config,
                                             AudioCaptureService::SoundHandler onSound)
    : PulseTimelineCapture(config, config.channelCount, std::move(onSound))
{
    if (!config.audioOfOneApplication || config.audioProcessID > 0)
        return;
    if (config.audioApplicationName.isEmpty())
        Log::write("application sound: the window says neither its process nor its application; "
                   "no application sound is captured");
    else
        Log::write("application sound: the window does not say its process; following the playback named \"" +
                   config.audioApplicationName + "\"");
}

PulseApplicationAudio::~PulseApplicationAudio()
{
    shutDown();
}

bool PulseApplicationAudio::isWanted(const pa_sink_input_info& info) const
{
    const qint64 process = processOf(info);
    // Our own playback (the spoken announcements) is marked with our pid.
    if (configuration().excludesCurrentProcessAudio && process == getpid())
        return false;
    const qint64 target = configuration().audioProcessID;
    if (target > 0)
        return process > 0 && isSelfOrDescendant(process, target);
    // Never every program's sound for one window: only what its name matches.
    if (configuration().audioOfOneApplication)
        return isNamed(info, configuration().audioApplicationName);
    return true; // a display: all playback but ours
}

void PulseApplicationAudio::openSources()
{
    closed_ = false;
    pa_context* context = connection().context();
    pa_context_set_subscribe_callback(context, &PulseApplicationAudio::onEvent, this);
    connection().wait(pa_context_subscribe(
        context, PA_SUBSCRIPTION_MASK_SINK_INPUT,
        [](pa_context*, int, void* c) { static_cast<PulseConnection*>(c)->signal(); }, &connection()));
    listed_ = false;
    pa_operation* listing = pa_context_get_sink_input_info_list(context, &PulseApplicationAudio::onSinkInput, this);
    if (!listing)
        return; // the server went away; the capture connects again when it is back
    PulseConnection::detach(listing);
    connection().waitUntil([this] { return listed_ || !connection().isReady(); });
}

void PulseApplicationAudio::closeSources()
{
    closed_ = true;
    pa_context_set_subscribe_callback(connection().context(), nullptr, nullptr);
    monitors_.clear();
}

void PulseApplicationAudio::onEvent(pa_context* context, pa_subscription_event_type_t type, uint32_t index, void* self)
{
    auto* me = static_cast<PulseApplicationAudio*>(self);
    if ((type & PA_SUBSCRIPTION_EVENT_FACILITY_MASK) != PA_SUBSCRIPTION_EVENT_SINK_INPUT)
        return;
    if ((type & PA_SUBSCRIPTION_EVENT_TYPE_MASK) == PA_SUBSCRIPTION_EVENT_REMOVE) {
        me->monitors_.erase(index);
        return;
    }
    // New or changed (moved to another sink, properties set later): look again.
    PulseConnection::detach(pa_context_get_sink_input_info(context, index, &PulseApplicationAudio::onSinkInput, me));
}

void PulseApplicationAudio::onSinkInput(pa_context*, const pa_sink_input_info* info, int eol, void* self)
{
    auto* me = static_cast<PulseApplicationAudio*>(self);
    if (eol) {
        me->listed_ = true;
        me->connection().signal();
        return;
    }
    if (info)
        me->consider(*info);
}

void PulseApplicationAudio::consider(const pa_sink_input_info& info)
{
    if (closed_)
        return;
    if (!isWanted(info)) {
        monitors_.erase(info.index);
        return;
    }
    auto found = monitors_.find(info.index);
    if (found != monitors_.end() && PA_STREAM_IS_GOOD(found->second->state()))
        return; // already followed
    // Without a source name the server reads the monitored stream's own sink.
    PulseRecordStream::Callbacks callbacks;
    callbacks.onSound = [this](int64_t pts, const float* samples, int64_t frames) {
        addSound(pts, samples, frames, configuration().channelCount);
    };
    const uint32_t index = info.index;
    callbacks.onEnded = [this, index] { requery(index); };
    monitors_[info.index] =
        std::make_unique<PulseRecordStream>(connection().context(), "Mervane application sound", QString(), info.index,
                                            sampleRate(), configuration().channelCount, std::move(callbacks));
}

void PulseApplicationAudio::requery(uint32_t sinkInput)
{
    // The monitor ends when its playback stream ends or moves to another sink;
    // if the stream still exists, the answer reopens the monitor.
    if (serverLost())
        return; // every monitor ended with the server
    PulseConnection::detach(
        pa_context_get_sink_input_info(connection().context(), sinkInput, &PulseApplicationAudio::onSinkInput, this));
}

void PulseApplicationAudio::tickSources()
{
    std::erase_if(monitors_, [](const auto& entry) {
        const pa_stream_state_t state = entry.second->state();
        return state == PA_STREAM_FAILED || state == PA_STREAM_TERMINATED;
    });
}

} // namespace platform
