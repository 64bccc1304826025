#include "platform/speech/SpeechPlayback.h"

#include "platform/audio/PulseConnection.h"
#include "platform/core/Log.h"
#include "platform/core/PlatformError.h"

#include <pulse/context.h>
#include <pulse/error.h>
#include <pulse/proplist.h>
#include <pulse/rtclock.h>
#include <pulse/stream.h>
#include <pulse/thread-mainloop.h>

#include <unistd.h>

#include <algorithm>
#include <memory>

namespace platform::speech {

namespace {

const char* const kClientName = "Mervane";
// The server's buffer for our speech. Small, so speech is heard about when it
// is asked for: announcements are placed in the movie at that moment. (The
// server's default of about 2 s would delay every utterance by as much.)
constexpr pa_usec_t kTargetLatencyUs = 50'000;
const char* const kStreamName = "Mervane announcement";

struct ProplistDeleter {
    void operator()(pa_proplist* p) const { pa_proplist_free(p); }
};
using ProplistPtr = std::unique_ptr<pa_proplist, ProplistDeleter>;

// Marks what we play as ours: the capture of "all playback except ours" skips
// every stream whose process id is this process's.
ProplistPtr ownProperties(const char* mediaName)
{
    ProplistPtr props(pa_proplist_new());
    pa_proplist_sets(props.get(), PA_PROP_APPLICATION_NAME, kClientName);
    pa_proplist_setf(props.get(), PA_PROP_APPLICATION_PROCESS_ID, "%lu", static_cast<unsigned long>(getpid()));
    if (mediaName)
        pa_proplist_sets(props.get(), PA_PROP_MEDIA_NAME, mediaName);
    return props;
}

bool isDead(pa_context_state_t state)
{
    return state == PA_CONTEXT_FAILED || state == PA_CONTEXT_TERMINATED;
}

} // namespace

void SpeechPlayback::StreamDeleter::operator()(pa_stream* s) const
{
    pa_stream_set_state_callback(s, nullptr, nullptr);
    pa_stream_set_write_callback(s, nullptr, nullptr);
    pa_stream_disconnect(s);
    pa_stream_unref(s);
}

void SpeechPlayback::TimeEventDeleter::operator()(pa_time_event* event) const { api->time_free(event); }

SpeechPlayback::SpeechPlayback()
{
    try {
        connection_ = std::make_unique<PulseConnection>(kClientName, "Mervane.say", ownProperties(nullptr).get());
    } catch (const PlatformError&) {
        return; // no loop: every clip is cancelled at once
    }
    connection_->setStateHandler([this](pa_context_state_t state) { onContextState(state); });
    // Connect ahead of the first utterance, so it is not delayed by the handshake.
    PulseConnection::Lock lock(*connection_);
    connect();
}

SpeechPlayback::~SpeechPlayback()
{
    if (!connection_)
        return;
    {
        PulseConnection::Lock lock(*connection_);
        dropAll();
        limit_.reset();
        connection_->disconnect();
    }
    // Joins the loop's thread; nothing runs on it any more.
    connection_.reset();
}

void SpeechPlayback::play(SpeechBuffer clip, SpeechEngine::EndReport onEnd, SpeechEngine::StartReport onStarted,
                          Turn turn)
{
    if (!connection_) {
        onEnd(SpeechOutcome::cancelled);
        return;
    }
    PulseConnection::Lock lock(*connection_);
    if (turn == Turn::now)
        dropAll();
    queue_.push_back(Clip{std::move(clip), std::move(onEnd), std::move(onStarted)});
    // The server is reached on first use, and again after it went away, so a
    // sound server that starts later is still used.
    pa_context* context = connection_->context();
    if (!context || isDead(pa_context_get_state(context)))
        connect();
    else
        startNext();
}

void SpeechPlayback::connect()
{
    // Without a sound server, speech is dropped.
    if (!connection_->startConnecting())
        dropAll();
}

void SpeechPlayback::startNext()
{
    while (!stream_ && !queue_.empty()) {
        // Its turn has come: it has this long to begin, the handshake with a
        // server that is still being reached included.
        if (!queue_.front().timed) {
            queue_.front().timed = true;
            limitFront(kStartLimitUs);
        }
        if (!connection_->isReady())
            return; // the context's READY report starts it
        Clip& clip = queue_.front();
        if (clip.audio.isEnd() || clip.audio.sampleRate <= 0) {
            endCurrent(SpeechOutcome::finished); // nothing to hear
            continue;
        }
        pa_sample_spec sampleFormat{};
        sampleFormat.format = PA_SAMPLE_S16LE;
        sampleFormat.rate = uint32_t(clip.audio.sampleRate);
        sampleFormat.channels = uint8_t(clip.audio.channels);
        ProplistPtr props = ownProperties(kStreamName);
        stream_.reset(
            pa_stream_new_with_proplist(connection_->context(), kStreamName, &sampleFormat, nullptr, props.get()));
        if (!stream_) {
            endCurrent(SpeechOutcome::cancelled);
            continue;
        }
        pa_stream_set_state_callback(stream_.get(), &SpeechPlayback::onStreamState, this);
        pa_stream_set_write_callback(stream_.get(), &SpeechPlayback::onWritable, this);
        pa_buffer_attr buffer{};
        buffer.maxlength = uint32_t(-1);
        buffer.tlength = uint32_t(pa_usec_to_bytes(kTargetLatencyUs, &sampleFormat));
        buffer.prebuf = uint32_t(-1);
        buffer.minreq = uint32_t(-1);
        buffer.fragsize = uint32_t(-1);
        const auto flags = pa_stream_flags_t(PA_STREAM_ADJUST_LATENCY);
        if (pa_stream_connect_playback(stream_.get(), nullptr, &buffer, flags, nullptr, nullptr) < 0)
            endCurrent(SpeechOutcome::cancelled);
    }
}

void SpeechPlayback::writeMore(std::size_t bytesWanted)
{
    if (!stream_ || queue_.empty())
        return;
    Clip& clip = queue_.front();
    const auto* data = reinterpret_cast<const uint8_t*>(clip.audio.samples.data());
    const std::size_t total = clip.audio.samples.size() * sizeof(int16_t);
    const std::size_t n = std::min(bytesWanted, total - clip.bytesWritten);
    if (n > 0) {
        if (pa_stream_write(stream_.get(), data + clip.bytesWritten, n, nullptr, 0, PA_SEEK_RELATIVE) < 0) {
            endCurrent(SpeechOutcome::cancelled);
            startNext();
            return;
        }
        if (clip.bytesWritten == 0) {
            // Begun: it has its own length, and a margin, to be heard.
            const uint64_t lengthUs = uint64_t(clip.audio.frameCount()) * 1'000'000 / uint64_t(clip.audio.sampleRate);
            limitFront(lengthUs + kEndMarginUs);
            if (clip.onStarted)
                clip.onStarted(double(lengthUs) / 1e6);
        }
        clip.bytesWritten += n;
    }
    if (clip.bytesWritten == total && !clip.draining) {
        clip.draining = true;
        // The drain completes once the server has played everything written.
        pa_operation* op = pa_stream_drain(stream_.get(), &SpeechPlayback::onDrained, this);
        if (!op) {
            endCurrent(SpeechOutcome::cancelled);
            startNext();
            return;
        }
        pa_operation_unref(op);
    }
}

void SpeechPlayback::endCurrent(SpeechOutcome outcome)
{
    limit_.reset();
    stream_.reset();
    if (queue_.empty())
        return;
    Clip done = std::move(queue_.front());
    queue_.pop_front();
    done.onEnd(outcome);
}

void SpeechPlayback::limitFront(uint64_t fromNowUs)
{
    pa_context* context = connection_->context();
    if (!context)
        return; // no server to wait for: the clip is dropped at once
    limit_.get_deleter().api = connection_->api();
    // On the monotonic clock: a change of the wall clock moves no limit.
    limit_.reset(pa_context_rttime_new(context, pa_rtclock_now() + fromNowUs, &SpeechPlayback::onLimit, this));
}

void SpeechPlayback::onLimit(pa_mainloop_api*, pa_time_event*, const struct timeval*, void* self)
{
    auto* playback = static_cast<SpeechPlayback*>(self);
    if (playback->queue_.empty())
        return;
    if (playback->queue_.front().bytesWritten > 0) {
        Log::write("speech: the sound server did not play an announcement to its end in time; dropped");
        playback->endCurrent(SpeechOutcome::cancelled);
        playback->startNext();
        return;
    }
    // A server that does not begin one would hold every clip after it as
    // long: they go with it.
    Log::write(QString::asprintf("speech: the sound server did not begin an announcement within %.1f s; it and the "
                                 "%zu after it are dropped",
                                 double(kStartLimitUs) / 1e6, playback->queue_.size() - 1));
    playback->dropAll();
}

void SpeechPlayback::dropAll()
{
    limit_.reset();
    stream_.reset();
    std::deque<Clip> dropped;
    dropped.swap(queue_);
    for (Clip& clip : dropped)
        clip.onEnd(SpeechOutcome::cancelled);
}

void SpeechPlayback::onContextState(int state)
{
    if (state == PA_CONTEXT_READY)
        startNext();
    else if (isDead(pa_context_state_t(state)))
        dropAll(); // the context itself is released on the next play
}

void SpeechPlayback::onStreamState(pa_stream* s, void* self)
{
    auto* playback = static_cast<SpeechPlayback*>(self);
    const pa_stream_state_t state = pa_stream_get_state(s);
    if (s == playback->stream_.get() && (state == PA_STREAM_FAILED || state == PA_STREAM_TERMINATED)) {
        playback->endCurrent(SpeechOutcome::cancelled);
        playback->startNext();
    }
}

void SpeechPlayback::onWritable(pa_stream* s, std::size_t bytes, void* self)
{
    auto* playback = static_cast<SpeechPlayback*>(self);
    if (s == playback->stream_.get())
        playback->writeMore(bytes);
}

void SpeechPlayback::onDrained(pa_stream* s, int success, void* self)
{
    auto* playback = static_cast<SpeechPlayback*>(self);
    if (s != playback->stream_.get())
        return; // a stream already given up
    playback->endCurrent(success ? SpeechOutcome::finished : SpeechOutcome::cancelled);
    playback->startNext();
}

} // namespace platform::speech
