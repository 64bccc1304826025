#include "platform/screen/portal/PipeWireFrameStream.h"

#include "platform/core/Clock.h"
#include "platform/core/Log.h"
#include "platform/core/PlatformError.h"
#include "platform/screen/FramePool.h"
#include "platform/screen/ScreenArea.h"
#include "platform/screen/SourceSizeNote.h"
#include "platform/screen/portal/ScreenCastGrant.h"

#include <spa/buffer/meta.h>
#include <spa/param/video/format-utils.h>
#include <spa/pod/builder.h>

#include <unistd.h>

#include <pthread.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <mutex>

namespace platform {

namespace {
constexpr int64_t kNsPerSecond = 1'000'000'000;
// Floor of the frame interval, so a zero interval does not spin a core.
constexpr int64_t kMinimumIntervalNs = 1'000'000;
// How long start() waits for the stream's first picture. GNOME sends one at
// once; a desktop that is slower still records, from its first picture on.
constexpr int kFirstPictureTimeoutSeconds = 5;
// A picture's own time stamp further back than this (or ahead of now) is
// taken for one on another clock: the picture is stamped when it came.
constexpr int64_t kMaxPictureAgeNs = 1'000'000'000;
// The largest picture a stream may offer, in pixels per side.
constexpr int kMaxSidePx = 16384;
constexpr size_t kParamsBytes = 1024;
// Picture buffers the desktop fills for us, 8 MB each at 1080p and every one
// mapped into this process (GNOME offers 16 unless asked: 130 MB). We hold the
// newest until the next tick while the desktop draws into another; a third
// lets it go on when our thread is late. Fewer would make the desktop skip
// pictures; a desktop that needs more still gets its own count.
constexpr int kStreamBuffers = 3;
constexpr int kMinStreamBuffers = 2;
constexpr int kMaxStreamBuffers = 4;

const spa_rectangle kDefaultSize{1920, 1080};
const spa_rectangle kMinSize{1, 1};
const spa_rectangle kMaxSize{kMaxSidePx, kMaxSidePx};

// The most pictures a second the stream was agreed at, as text: its maximum
// rate, else its rate, else "any".
QString agreedRate(const spa_video_info_raw& format)
{
    for (const spa_fraction& rate : {format.max_framerate, format.framerate})
        if (rate.num > 0 && rate.denom > 0)
            return QString::number(double(rate.num) / rate.denom, 'g', 4);
    return "any";
}

// Of the formats offered to the stream, these two keep red in the first byte; the others start
// with blue, as the delivered frames do.
bool redFirst(uint32_t format)
{
    return format == SPA_VIDEO_FORMAT_RGBx || format == SPA_VIDEO_FORMAT_RGBA;
}

// Works in place on tightly packed rows, with count in pixels: the bytes 10, 20, 30, 40 become 30,
// 20, 10, 40.
void swapRedAndBlue(uint8_t* pixels, size_t count)
{
    for (size_t i = 0; i < count; ++i)
        std::swap(pixels[4 * i], pixels[4 * i + 2]);
}

// Holds the version only, which tells PipeWire which fields the table has; connectStream() copies
// it and adds the handlers.
const pw_stream_events kStreamEvents = [] {
    pw_stream_events e{};
    e.version = PW_VERSION_STREAM_EVENTS;
    return e;
}();
} // namespace

// Must come before any other PipeWire call; the once flag lets several streams start on different
// threads.
void initPipeWire()
{
    static std::once_flag once;
    std::call_once(once, [] { pw_init(nullptr, nullptr); });
}

PipeWireFrameStream::PipeWireFrameStream(std::shared_ptr<ScreenCastGrant> grant, StreamConfiguration config,
                                         FrameStreamCallbacks callbacks, QRect area)
    : grant_(std::move(grant)), config_(std::move(config)), callbacks_(std::move(callbacks)), area_(area)
{
    const double seconds = std::isfinite(config_.minimumFrameIntervalSeconds) ? config_.minimumFrameIntervalSeconds : 0;
    intervalNs_ = std::max(kMinimumIntervalNs, int64_t(seconds * kNsPerSecond));
}

PipeWireFrameStream::~PipeWireFrameStream()
{
    stop();
}

void PipeWireFrameStream::start()
{
    if (running_)
        return;
    if (!grant_)
        throw PlatformError("Nothing was shared to record");
    if (config_.width <= 0 || config_.height <= 0)
        throw PlatformError(QString("Cannot capture at %1 x %2 pixels").arg(config_.width).arg(config_.height));
    initPipeWire();
    // The descriptor is ours until connectStream() passes it to the core, so each early exit
    // before that closes it.
    const int fd = grant_->openPipeWireRemote();
    pool_ = FramePool::create();
    loop_.reset(pw_thread_loop_new("Mervane.screen", nullptr));
    if (!loop_) {
        close(fd);
        throw PlatformError("Cannot start a PipeWire loop");
    }
    context_.reset(pw_context_new(pw_thread_loop_get_loop(loop_.get()), nullptr, 0));
    if (!context_) {
        close(fd);
        throw PlatformError("Cannot start a PipeWire context");
    }
    if (pw_thread_loop_start(loop_.get()) < 0) {
        close(fd);
        throw PlatformError("Cannot start the PipeWire thread");
    }
    // Set before connecting, so that the stop() in the handler below joins the thread that now
    // runs.
    running_ = true;
    // The thread is already running; the lock keeps its callbacks out while the stream is built,
    // and they get in only while waitForFirstPicture() waits.
    pw_thread_loop_lock(loop_.get());
    try {
        connectStream(fd);
        waitForFirstPicture();
        // Switched with the lock still held, so no end can fall between the two ways of reporting
        // it.
        reporting_ = true;
    } catch (...) {
        // The lock must go before stop() joins the thread, which needs it to leave its loop;
        // joining with it held would hang.
        pw_thread_loop_unlock(loop_.get());
        stop();
        throw;
    }
    pw_thread_loop_unlock(loop_.get());
}

void PipeWireFrameStream::connectStream(int fd)
{
    // The core owns the descriptor from here on, also when connecting fails.
    core_.reset(pw_context_connect_fd(context_.get(), fd, nullptr, 0));
    if (!core_)
        throw PlatformError("Cannot connect to PipeWire through the portal");
    static const pw_core_events coreEvents = [] {
        pw_core_events e{};
        e.version = PW_VERSION_CORE_EVENTS;
        e.error = &PipeWireFrameStream::onCoreError;
        return e;
    }();
    pw_core_add_listener(core_.get(), &coreListener_, &coreEvents, this);

    stream_.reset(pw_stream_new(core_.get(), "Mervane screen",
                                pw_properties_new(PW_KEY_MEDIA_TYPE, "Video", PW_KEY_MEDIA_CATEGORY, "Capture",
                                                  PW_KEY_MEDIA_ROLE, "Screen", nullptr)));
    if (!stream_)
        throw PlatformError("Cannot make a PipeWire stream");
    static const pw_stream_events streamEvents = [] {
        pw_stream_events e = kStreamEvents;
        e.state_changed = &PipeWireFrameStream::onStateChanged;
        e.param_changed = &PipeWireFrameStream::onParamChanged;
        e.remove_buffer = &PipeWireFrameStream::onRemoveBuffer;
        e.process = &PipeWireFrameStream::onProcess;
        return e;
    }();
    pw_stream_add_listener(stream_.get(), &streamListener_, &streamEvents, this);

    // Pictures in any 32-bit RGB order, of the stream's own size, at most at
    // our frame rate: the most we accept is that rate, so the desktop (which
    // offers up to its screen's refresh) agrees to it or to less and paces
    // itself by it; the window's preview, at two a second, then costs the
    // desktop next to nothing beside a take. A portal that sends faster all
    // the same has the surplus dropped by the timer. xdg-desktop-portal-wlr
    // may hand a new session of an output the stream of an earlier one, and
    // offers no more than that stream was agreed at: a take there after a
    // slower one is recorded at the slower rate, with what the desktop sends.
    const auto rate = uint32_t(std::lround(double(kNsPerSecond) / double(intervalNs_)));
    const spa_fraction noRate{0, 1};
    const spa_fraction maxRate{std::max(rate, 1u), 1};
    uint8_t buffer[kParamsBytes];
    spa_pod_builder b = SPA_POD_BUILDER_INIT(buffer, sizeof buffer);
    const spa_pod* params[1];
    params[0] = static_cast<const spa_pod*>(spa_pod_builder_add_object(
        &b, SPA_TYPE_OBJECT_Format, SPA_PARAM_EnumFormat, SPA_FORMAT_mediaType, SPA_POD_Id(SPA_MEDIA_TYPE_video),
        SPA_FORMAT_mediaSubtype, SPA_POD_Id(SPA_MEDIA_SUBTYPE_raw), SPA_FORMAT_VIDEO_format,
        SPA_POD_CHOICE_ENUM_Id(5, SPA_VIDEO_FORMAT_BGRx, SPA_VIDEO_FORMAT_BGRx, SPA_VIDEO_FORMAT_BGRA,
                               SPA_VIDEO_FORMAT_RGBx, SPA_VIDEO_FORMAT_RGBA),
        SPA_FORMAT_VIDEO_size, SPA_POD_CHOICE_RANGE_Rectangle(&kDefaultSize, &kMinSize, &kMaxSize),
        SPA_FORMAT_VIDEO_framerate, SPA_POD_Fraction(&noRate), SPA_FORMAT_VIDEO_maxFramerate,
        SPA_POD_CHOICE_RANGE_Fraction(&maxRate, &noRate, &maxRate)));
    const auto flags = pw_stream_flags(PW_STREAM_FLAG_AUTOCONNECT | PW_STREAM_FLAG_MAP_BUFFERS);
    if (pw_stream_connect(stream_.get(), PW_DIRECTION_INPUT, grant_->node(), flags, params, 1) < 0)
        throw PlatformError("Cannot connect to the shared screen's PipeWire stream");

    timer_ = pw_loop_add_timer(pw_thread_loop_get_loop(loop_.get()), &PipeWireFrameStream::onTick, this);
    timespec interval{time_t(intervalNs_ / kNsPerSecond), long(intervalNs_ % kNsPerSecond)};
    pw_loop_update_timer(pw_thread_loop_get_loop(loop_.get()), timer_, &interval, &interval, false);
}

void PipeWireFrameStream::waitForFirstPicture()
{
    const int64_t deadline = monotonicNs() + kFirstPictureTimeoutSeconds * kNsPerSecond;
    while (!latest_ && !held_ && !failure_ && !ended_) {
        const int64_t left = deadline - monotonicNs();
        if (left <= 0)
            break;
        // The wait releases the lock so that callbacks can run, and takes whole seconds: with 4.9
        // s left it waits up to 4, then at least 1 for the remainder, so the timeout can overrun
        // by just under a second.
        pw_thread_loop_timed_wait(loop_.get(), int(std::max<int64_t>(1, left / kNsPerSecond)));
    }
    // An end outranks a picture: a stream that sent one and then broke still fails the start.
    if (failure_)
        throw PlatformError(*failure_);
    if (ended_)
        throw PlatformError(endedDescription());
    // The timer may not have fired yet. Converting here sets pictureSize_ before start() returns,
    // which firstPictureSize() counts on.
    if (held_)
        convertHeldBuffer();
    if (!latest_)
        Log::write("screen: no picture from the portal's stream yet");
}

// Runs a whole stream, because a crop can make the picture smaller than the size in the format.
// Blocks until the first picture or the timeout and throws whatever start() throws.
QSize PipeWireFrameStream::firstPictureSize(std::shared_ptr<ScreenCastGrant> grant)
{
    // Pictures fitted into 2 x 2 pixels and handed to nobody: only the size counts.
    StreamConfiguration probe;
    // start() refuses sizes of zero or less, so the probe needs some small positive one.
    probe.width = 2;
    probe.height = 2;
    PipeWireFrameStream stream(std::move(grant), probe, {});
    stream.start();
    stream.stop(); // the thread is gone: its fields can be read
    return stream.pictureSize_;
}

// Can be called again, and after a start() that failed half way, since each part is checked before
// it is released. It must not be called from onFrame or onUnexpectedStop, which run on the very
// thread it joins.
void PipeWireFrameStream::stop()
{
    if (!loop_)
        return;
    if (running_) {
        pw_thread_loop_lock(loop_.get());
        reporting_ = false; // an end from now on was asked for
        pw_thread_loop_unlock(loop_.get());
        pw_thread_loop_stop(loop_.get()); // joins the stream's thread
        running_ = false;
    }
    // Everything below runs with the thread gone: nothing calls back any more.
    if (timer_) {
        pw_loop_destroy_source(pw_thread_loop_get_loop(loop_.get()), timer_);
        timer_ = nullptr;
    }
    // The buffer belongs to the stream, so it goes back while the stream still exists.
    if (held_ && stream_)
        pw_stream_queue_buffer(stream_.get(), held_);
    held_ = nullptr;
    if (stream_) {
        // The hook goes first, because destroying a connected stream changes its state and would
        // call onStateChanged() again. Stream, core, context and loop then go in the reverse of
        // the order they were made, as each is built on the next.
        spa_hook_remove(&streamListener_);
        stream_.reset();
    }
    if (core_) {
        spa_hook_remove(&coreListener_);
        core_.reset();
    }
    context_.reset();
    loop_.reset();
}

void PipeWireFrameStream::onStateChanged(void* data, pw_stream_state, pw_stream_state state, const char* error)
{
    auto* self = static_cast<PipeWireFrameStream*>(data);
    switch (state) {
    case PW_STREAM_STATE_STREAMING:
        self->streaming_ = true;
        break;
    case PW_STREAM_STATE_ERROR:
        self->stoppedUnasked(QString("The shared screen's stream broke: ") + (error ? error : "unknown error"));
        break;
    // The stream begins in this state and only changes are reported, so arriving here means a
    // connection was made and then dropped.
    case PW_STREAM_STATE_UNCONNECTED:
        self->stoppedUnasked(self->endedDescription());
        break;
    default:
        break;
    }
    // Wakes waitForFirstPicture() on each change; it checks its conditions again, so a needless
    // wake does no harm.
    pw_thread_loop_signal(self->loop_.get(), false);
}

void PipeWireFrameStream::onCoreError(void* data, uint32_t id, int, int res, const char* message)
{
    auto* self = static_cast<PipeWireFrameStream*>(data);
    // Errors of the core itself end the connection; a stream's come through its state.
    if (id != PW_ID_CORE)
        return;
    self->stoppedUnasked(res == -EPIPE ? QString("The connection to PipeWire was lost")
                                       : QString("PipeWire failed: ") + (message ? message : "unknown error"));
    pw_thread_loop_signal(self->loop_.get(), false);
}

void PipeWireFrameStream::onParamChanged(void* data, uint32_t id, const spa_pod* param)
{
    auto* self = static_cast<PipeWireFrameStream*>(data);
    if (!param || id != SPA_PARAM_Format)
        return;
    uint32_t mediaType = 0;
    uint32_t mediaSubtype = 0;
    if (spa_format_parse(param, &mediaType, &mediaSubtype) < 0 || mediaType != SPA_MEDIA_TYPE_video ||
        mediaSubtype != SPA_MEDIA_SUBTYPE_raw)
        return;
    spa_video_info_raw format{};
    if (spa_format_video_raw_parse(param, &format) < 0)
        return;
    // The shared screen changed size (a mode switched, an output plugged in
    // or out): its pictures are fitted into the movie's frame as before.
    const QSize before(int(self->format_.size.width), int(self->format_.size.height));
    const QSize now(int(format.size.width), int(format.size.height));
    self->format_ = format;
    // The rate the desktop agreed to send at most, ours or less; a stream
    // that states none sends as the screen changes.
    if (before.isEmpty())
        Log::write(QString("screen: portal stream is %1 x %2 pixels, at most %3 pictures a second")
                       .arg(now.width())
                       .arg(now.height())
                       .arg(agreedRate(format)));
    else if (now != before)
        Log::write(sourceSizeNote(before, now, QSize(self->config_.width, self->config_.height)));

    // Buffers in shared memory we can map (no GPU buffers), with the header
    // and the crop of a window inside its buffer.
    uint8_t buffer[kParamsBytes];
    spa_pod_builder b = SPA_POD_BUILDER_INIT(buffer, sizeof buffer);
    // The first buffer choice the desktop can meet is taken: a few buffers,
    // else as many as it wants.
    const int dataTypes = (1 << SPA_DATA_MemFd) | (1 << SPA_DATA_MemPtr);
    const spa_pod* params[4];
    params[0] = static_cast<const spa_pod*>(
        spa_pod_builder_add_object(&b, SPA_TYPE_OBJECT_ParamBuffers, SPA_PARAM_Buffers, SPA_PARAM_BUFFERS_buffers,
                                   SPA_POD_CHOICE_RANGE_Int(kStreamBuffers, kMinStreamBuffers, kMaxStreamBuffers),
                                   SPA_PARAM_BUFFERS_dataType, SPA_POD_CHOICE_FLAGS_Int(dataTypes)));
    params[1] = static_cast<const spa_pod*>(spa_pod_builder_add_object(&b, SPA_TYPE_OBJECT_ParamBuffers,
                                                                       SPA_PARAM_Buffers, SPA_PARAM_BUFFERS_dataType,
                                                                       SPA_POD_CHOICE_FLAGS_Int(dataTypes)));
    params[2] = static_cast<const spa_pod*>(spa_pod_builder_add_object(
        &b, SPA_TYPE_OBJECT_ParamMeta, SPA_PARAM_Meta, SPA_PARAM_META_type, SPA_POD_Id(SPA_META_Header),
        SPA_PARAM_META_size, SPA_POD_Int(sizeof(spa_meta_header))));
    params[3] = static_cast<const spa_pod*>(spa_pod_builder_add_object(
        &b, SPA_TYPE_OBJECT_ParamMeta, SPA_PARAM_Meta, SPA_PARAM_META_type, SPA_POD_Id(SPA_META_VideoCrop),
        SPA_PARAM_META_size, SPA_POD_Int(sizeof(spa_meta_region))));
    pw_stream_update_params(self->stream_.get(), params, 4);
}

void PipeWireFrameStream::onRemoveBuffer(void* data, pw_buffer* buffer)
{
    // The stream takes its buffers back when the format changes (the screen
    // changed size), also the one we hold: it is gone, not to be queued.
    auto* self = static_cast<PipeWireFrameStream*>(data);
    if (self->held_ == buffer)
        self->held_ = nullptr;
}

void PipeWireFrameStream::onProcess(void* data)
{
    auto* self = static_cast<PipeWireFrameStream*>(data);
    // Only the first picture has a waiter in start(); later ones are picked up by the timer.
    const bool first = !self->latest_ && !self->held_;
    self->takeNewestBuffer();
    if (first && self->held_)
        pw_thread_loop_signal(self->loop_.get(), false);
}

void PipeWireFrameStream::takeNewestBuffer()
{
    // Only the newest picture matters; older ones go back to the stream now.
    while (pw_buffer* b = pw_stream_dequeue_buffer(stream_.get())) {
        const spa_data& d = b->buffer->datas[0];
        const auto* header = static_cast<const spa_meta_header*>(
            spa_buffer_find_meta_data(b->buffer, SPA_META_Header, sizeof(spa_meta_header)));
        const bool corrupt = header && (header->flags & SPA_META_HEADER_FLAG_CORRUPTED);
        // Some buffers carry no picture (GNOME sends a few, e.g. for cursor moves).
        if (!d.data || !d.chunk || d.chunk->size == 0 || corrupt) {
            pw_stream_queue_buffer(stream_.get(), b);
            continue;
        }
        if (held_)
            pw_stream_queue_buffer(stream_.get(), held_);
        held_ = b;
        heldShownNs_ = shownAt(header);
    }
}

int64_t PipeWireFrameStream::shownAt(const spa_meta_header* header)
{
    // The compositor stamps a picture with the time it was shown, on the
    // monotonic clock; the tick that sends it on comes up to an interval later.
    const int64_t now = monotonicNs();
    if (header && header->pts > 0 && header->pts <= now && now - header->pts < kMaxPictureAgeNs)
        return header->pts;
    return now;
}

void PipeWireFrameStream::convertHeldBuffer()
{
    pw_buffer* b = held_;
    held_ = nullptr;
    const spa_data& d = b->buffer->datas[0];
    int x = 0;
    int y = 0;
    int width = int(format_.size.width);
    int height = int(format_.size.height);
    const auto* crop = static_cast<const spa_meta_region*>(
        spa_buffer_find_meta_data(b->buffer, SPA_META_VideoCrop, sizeof(spa_meta_region)));
    if (crop && spa_meta_region_is_valid(crop) && crop->region.size.width > 0 && crop->region.size.height > 0) {
        x = std::clamp(crop->region.position.x, 0, std::max(0, width - 1));
        y = std::clamp(crop->region.position.y, 0, std::max(0, height - 1));
        width = std::min(int(crop->region.size.width), width - x);
        height = std::min(int(crop->region.size.height), height - y);
    }
    const int stride = d.chunk->stride > 0 ? d.chunk->stride : int(format_.size.width) * 4;
    const size_t needed = size_t(d.chunk->offset) + size_t(y + height) * size_t(stride);
    if (width > 0 && height > 0 && needed <= d.maxsize) {
        pictureSize_ = QSize(width, height);
        auto* base = static_cast<uint8_t*>(d.data) + d.chunk->offset;
        const BgrxImage picture{base + ptrdiff_t(y) * stride + ptrdiff_t(x) * 4, width, height, stride};
        auto pixels = pool_->take(size_t(config_.width) * size_t(config_.height) * 4);
        const BgrxImage into{pixels->data(), config_.width, config_.height, config_.width * 4};
        if (!area_.isEmpty())
            placeArea(picture, into);
        else
            scaler_.fit(picture, into);
        // Scaling treats the four bytes alike, so the order is put right afterwards.
        if (redFirst(format_.format))
            swapRedAndBlue(pixels->data(), size_t(config_.width) * size_t(config_.height));
        latest_ = std::move(pixels);
        latestShownNs_ = heldShownNs_;
        latestDelivered_ = false;
    }
    pw_stream_queue_buffer(stream_.get(), b);
}

void PipeWireFrameStream::placeArea(const BgrxImage& monitor, const BgrxImage& into)
{
    // The area is cut from the shared monitor's picture, as far as that
    // holds it; a part the monitor lost stays black where it was.
    const AreaCut cut = cutArea(area_, QRect(0, 0, monitor.width, monitor.height));
    if (cut.visible != areaVisible_) {
        if (!areaVisible_.isNull())
            Log::write(areaCutNote(area_, cut.visible));
        areaVisible_ = cut.visible;
    }
    if (cut.visible.isEmpty()) {
        FrameScaler::place(BgrxImage{}, into, {});
        return;
    }
    const BgrxImage part{monitor.line(cut.visible.y()) + ptrdiff_t(cut.visible.x()) * 4, cut.visible.width(),
                         cut.visible.height(), monitor.bytesPerLine};
    FrameScaler::place(part, into, cut.offset);
}

void PipeWireFrameStream::onTick(void* data, uint64_t)
{
    auto* self = static_cast<PipeWireFrameStream*>(data);
    // A thread is named from within, once; the flag is per thread, so the loop thread of each new
    // stream gets its name too.
    static thread_local bool named = false;
    if (!named) {
        pthread_setname_np(pthread_self(), "Mervane.screen");
        named = true;
    }
    // The timer goes on firing until stop(), so the end has to be checked at each tick.
    if (self->ended_)
        return;
    // A closed window may leave its stream open but silent; the portal's
    // session says it ended.
    if (self->grant_->closedByDesktop()) {
        self->stoppedUnasked(self->endedDescription());
        return;
    }
    // Scaling waits for the tick rather than for each arrival: at 144 pictures and 60 ticks a
    // second, at most 60 are converted.
    if (self->held_)
        self->convertHeldBuffer();
    self->deliver();
}

void PipeWireFrameStream::deliver()
{
    // Until the first picture there is nothing to show; afterwards the newest
    // one is shown again and again while the screen stands still.
    if (!latest_ || !callbacks_.onFrame)
        return;
    VideoFrame frame;
    const int64_t now = monotonicNs();
    frame.ptsNs = latestDelivered_ ? now : std::clamp(latestShownNs_, lastDeliveredNs_ + kMinimumIntervalNs, now);
    latestDelivered_ = true;
    lastDeliveredNs_ = frame.ptsNs;
    frame.status = FrameStatus::complete;
    frame.width = config_.width;
    frame.height = config_.height;
    frame.bytesPerLine = config_.width * 4;
    frame.pixels = latest_;
    callbacks_.onFrame(std::move(frame));
}

QString PipeWireFrameStream::endedDescription() const
{
    if (grant_->source() == ScreenCastGrant::Source::window)
        return "The captured window was closed";
    return "Screen sharing was ended by the desktop";
}

// Runs with the loop's lock held. Only the first end counts: an error followed by a disconnect is
// reported once, with the error's text.
void PipeWireFrameStream::stoppedUnasked(const QString& description)
{
    if (ended_)
        return;
    ended_ = true;
    if (!reporting_) {
        failure_ = description; // start() throws it
        return;
    }
    Log::write("screen: portal stream ended: " + description);
    if (callbacks_.onUnexpectedStop)
        callbacks_.onUnexpectedStop(description);
}

} // namespace platform
