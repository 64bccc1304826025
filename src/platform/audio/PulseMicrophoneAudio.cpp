#include "platform/audio/PulseMicrophoneAudio.h"

#include "platform/core/Log.h"
#include "platform/core/PlatformError.h"

namespace platform {

namespace {
constexpr int kMicrophoneChannels = 1;
} // namespace

PulseMicrophoneAudio::PulseMicrophoneAudio(const StreamConfiguration& config, AudioCaptureService::SoundHandler onSound)
    : PulseTimelineCapture(config, kMicrophoneChannels, std::move(onSound))
{
}

PulseMicrophoneAudio::~PulseMicrophoneAudio()
{
    // Must happen here, not in the base destructor: stopping calls the virtual closeSources(),
    // which needs stream_ alive.
    shutDown();
}

void PulseMicrophoneAudio::openSources()
{
    const QString source = configuration().microphoneCaptureDeviceID;
    ended_ = false;
    watchForNewSources();
    PulseRecordStream::Callbacks callbacks;
    callbacks.onSound = [this](int64_t pts, const float* samples, int64_t frames) {
        addSound(pts, samples, frames, kMicrophoneChannels);
    };
    callbacks.onStateChanged = [this] { connection().signal(); };
    callbacks.onEnded = [this] { ended_ = true; };
    // The stream is the take's only once it is ready: while this waits, the
    // loop's thread runs the tick, which closes a stream_ that has ended, and
    // a source that is still missing ends the new one at once.
    auto stream =
        std::make_unique<PulseRecordStream>(connection().context(), "Mervane microphone", source, PA_INVALID_INDEX,
                                            sampleRate(), kMicrophoneChannels, std::move(callbacks));
    const bool answered = connection().waitUntil(
        [&stream] { return stream->state() == PA_STREAM_READY || !PA_STREAM_IS_GOOD(stream->state()); });
    if (stream->state() == PA_STREAM_READY || !connection().isReady()) {
        stream_ = std::move(stream);
        return; // ready, or the server went away: the capture connects again when it is back
    }
    throw PlatformError("Could not record from the microphone \"" + source +
                        "\": " + (answered ? connection().lastError() : QString("the sound server did not answer")));
}

void PulseMicrophoneAudio::watchForNewSources()
{
    pa_context* context = connection().context();
    pa_context_set_subscribe_callback(context, &PulseMicrophoneAudio::onEvent, this);
    PulseConnection::detach(pa_context_subscribe(context, PA_SUBSCRIPTION_MASK_SOURCE, nullptr, nullptr));
}

// `type` packs facility and kind into separate bits, so a source's removal passes the first test
// but fails the second.
void PulseMicrophoneAudio::onEvent(pa_context*, pa_subscription_event_type_t type, uint32_t, void* self)
{
    // Any new source may be the one that went: the watcher tries it by name.
    if ((type & PA_SUBSCRIPTION_EVENT_FACILITY_MASK) == PA_SUBSCRIPTION_EVENT_SOURCE &&
        (type & PA_SUBSCRIPTION_EVENT_TYPE_MASK) == PA_SUBSCRIPTION_EVENT_NEW)
        static_cast<PulseMicrophoneAudio*>(self)->retryMissingSourceNow();
}

void PulseMicrophoneAudio::tickSources()
{
    if (!ended_ || !stream_ || serverLost()) // the watcher closes what the server took along
        return;
    Log::write("microphone: \"" + configuration().microphoneCaptureDeviceID +
               "\" stopped during the take; its track goes on as silence until it is back");
    // With stream_ empty, later ticks return early and the loss is logged once.
    stream_.reset();
    awaitMissingSource();
}

void PulseMicrophoneAudio::closeSources()
{
    stream_.reset();
}

} // namespace platform
