/*
 * Follows the playback streams of one application by recording a monitor of each and adding their
 * sound to the shared time line. Streams are found by the listing in openSources() and by
 * subscription events; both routes end in onSinkInput() and consider(), which asks choice_ and
 * opens, keeps or drops the monitor. A monitor that ends makes requery() ask the server again, so
 * a stream that moved gets a new one. Server requests are asynchronous, so answers can come after
 * closeSources(); closed_ makes consider() ignore them.
 */
#include "platform/audio/PulseApplicationAudio.h"

#include "platform/core/Log.h"
#include "platform/core/PlatformError.h"

#include <unistd.h>

namespace platform {

namespace {

// Gives an empty string when the stream has no property list or lacks the key.
QString propertyOf(const pa_sink_input_info& info, const char* key)
{
    const char* value = info.proplist ? pa_proplist_gets(info.proplist, key) : nullptr;
    return value ? QString::fromUtf8(value) : QString();
}

// A missing or unreadable process id becomes 0.
PlaybackStream playbackOf(const pa_sink_input_info& info)
{
    return {propertyOf(info, PA_PROP_APPLICATION_PROCESS_ID).toLongLong(), propertyOf(info, PA_PROP_APPLICATION_NAME),
            propertyOf(info, PA_PROP_APPLICATION_PROCESS_BINARY)};
}

} // namespace

PulseApplicationAudio::PulseApplicationAudio(const StreamConfiguration& config,
                                             AudioCaptureService::SoundHandler onSound)
    : PulseTimelineCapture(config, config.channelCount, std::move(onSound)), choice_(config, getpid())
{
    if (!config.audioOfOneApplication || config.audioProcessID > 0)
        return;
    if (config.audioApplicationName.isEmpty())
        Log::write("application sound: the window says neither its process nor its application; "
                   "no application sound is captured");
    else
        Log::write("application sound: the window does not say its process; following the playback named \"" +
                   config.audioApplicationName + "\" and its helper processes");
}

// Shutting down cannot be left to the base destructor: by then monitors_ is destroyed and virtual
// calls no longer reach this class.
PulseApplicationAudio::~PulseApplicationAudio()
{
    shutDown();
}

// Subscribing comes before listing, so a stream that appears in between is reported by an event.
// One that is found both ways is harmless, because consider() skips streams with a working
// monitor.
void PulseApplicationAudio::openSources()
{
    closed_ = false;
    pa_context* context = connection().context();
    pa_context_set_subscribe_callback(context, &PulseApplicationAudio::onEvent, this);
    connection().wait(pa_context_subscribe(
        context, PA_SUBSCRIPTION_MASK_SINK_INPUT,
        [](pa_context*, int, void* c) { static_cast<PulseConnection*>(c)->signal(); }, &connection()));
    listed_ = false;
    if (!listAll())
        return; // the server went away; the capture connects again when it is back
    // Losing the connection also ends the wait, since the end of the list would then never come.
    connection().waitUntil([this] { return listed_ || !connection().isReady(); });
}

bool PulseApplicationAudio::listAll()
{
    pa_operation* listing =
        pa_context_get_sink_input_info_list(connection().context(), &PulseApplicationAudio::onSinkInput, this);
    if (!listing)
        return false;
    PulseConnection::detach(listing);
    return true;
}

// The flag is set before the monitors go, so that no late answer can open one again.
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

// eol is nonzero at the end of a list and also on failure, so either one wakes the wait in
// openSources(). A failed query, such as one for a stream that is gone, brings no info and changes
// nothing.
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
    // Asked again on each change, as new properties can make a followed stream unwanted.
    if (!choice_.wants(playbackOf(info))) {
        monitors_.erase(info.index);
        return;
    }
    // The application's own process is known now: streams of its helper
    // processes that came before it are looked at again.
    if (choice_.takeLearnedProcess())
        listAll();
    auto found = monitors_.find(info.index);
    if (found != monitors_.end() && PA_STREAM_IS_GOOD(found->second->state()))
        return; // already followed
    // Without a source name the server reads the monitored stream's own sink.
    PulseRecordStream::Callbacks callbacks;
    callbacks.onSound = [this](int64_t pts, const float* samples, int64_t frames) {
        addSound(pts, samples, frames, configuration().channelCount);
    };
    // The index is copied because info is valid only during this callback, while onEnded runs
    // later.
    const uint32_t index = info.index;
    // This only sends a question. The ended stream stays in monitors_ until the answer replaces it
    // or tickSources() removes it, so it is not destroyed from within its own callback.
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

// Clears out ended monitors whose playback is gone, for which no answer will bring a replacement.
// Those still connecting are kept.
void PulseApplicationAudio::tickSources()
{
    std::erase_if(monitors_, [](const auto& entry) {
        const pa_stream_state_t state = entry.second->state();
        return state == PA_STREAM_FAILED || state == PA_STREAM_TERMINATED;
    });
}

} // namespace platform
