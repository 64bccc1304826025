#include "platform/screen/x11/X11FrameStream.h"

#include "platform/core/Clock.h"
#include "platform/core/Log.h"
#include "platform/core/PlatformError.h"
#include "platform/screen/FramePool.h"
#include "platform/screen/SourceSizeNote.h"
#include "platform/screen/x11/X11CaptureTarget.h"
#include "platform/screen/x11/X11CursorOverlay.h"
#include "platform/screen/x11/X11Grabber.h"
#include "platform/screen/x11/XcbConnection.h"
#include "platform/screen/x11/XcbReply.h"

#include <xcb/xfixes.h>

#include <poll.h>
#include <pthread.h>

#include <algorithm>
#include <cmath>

namespace platform {

namespace {
// Floor of the frame interval, so a zero interval does not spin a core.
constexpr int64_t kMinimumIntervalNs = 1'000'000;
constexpr int64_t kNsPerSecond = 1'000'000'000;
// How early a frame may come after a late one: wake-ups are a fraction of a
// millisecond late, and a grid that moved with each of them would lose frames.
constexpr int64_t kPacingJitterNs = 2'000'000;
// When nothing has changed by the time a frame is due, the stream waits this
// share of an interval for the next picture before it reports an idle frame.
// Content drawn at about the frame rate lands a little before or after each
// due time; a fixed grid would then skip one of its pictures and take the
// next one twice, where waiting takes each picture once, as soon as it lands.
constexpr int64_t kChangeWaitDivisor = 4;
// A source that shows no change (a still window whose X server reports no
// damage, as sway's XWayland) is grabbed again this often all the same: the
// movie's pictures then run to the end of the take, and a take cut short keeps
// them up to about then.
constexpr int64_t kStillPictureRefreshNs = 1'000'000'000;
// Picture buffers made and touched before the first frame: about as many as
// the consumer holds at once while it converts them.
constexpr size_t kWarmPictures = 4;
} // namespace

X11FrameStream::X11FrameStream(ContentFilter filter, StreamConfiguration config, FrameStreamCallbacks callbacks)
    : filter_(std::move(filter)), config_(std::move(config)), callbacks_(std::move(callbacks))
{
}

X11FrameStream::~X11FrameStream()
{
    stop();
}

void X11FrameStream::start()
{
    if (thread_.joinable())
        return;
    if (config_.width <= 0 || config_.height <= 0)
        throw PlatformError(QString("Cannot capture at %1 x %2 pixels").arg(config_.width).arg(config_.height));
    conn_ = std::make_unique<XcbConnection>();
    target_ = std::make_unique<X11CaptureTarget>(*conn_, filter_, X11CaptureTarget::Watch::yes);
    grabber_ = std::make_unique<X11Grabber>(*conn_);
    if (config_.showsCursor) {
        cursor_ = std::make_unique<X11CursorOverlay>(*conn_);
        cursor_->watchPictureChanges();
    }
    pool_ = FramePool::create();
    warmUp();
    xcb_flush(conn_->get());
    stopRequested_ = false;
    thread_ = std::thread([this] { run(); });
}

void X11FrameStream::stop()
{
    stopRequested_ = true;
    wake_.signal();
    // From inside a callback the thread ends by itself once the callback returns.
    if (thread_.joinable() && thread_.get_id() != std::this_thread::get_id())
        thread_.join();
}

void X11FrameStream::run()
{
    pthread_setname_np(pthread_self(), "Mervane.screen");
    const double seconds = std::isfinite(config_.minimumFrameIntervalSeconds) ? config_.minimumFrameIntervalSeconds : 0;
    intervalNs_ = std::max(kMinimumIntervalNs, int64_t(seconds * kNsPerSecond));
    jitterNs_ = std::min(kPacingJitterNs, intervalNs_ / 10);
    int64_t due = monotonicNs();
    while (sleepUntil(due, false)) {
        if (!changePending() && !sleepUntil(due + intervalNs_ / kChangeWaitDivisor, true))
            return;
        if (const auto reason = stopReason()) {
            if (callbacks_.onUnexpectedStop)
                callbacks_.onUnexpectedStop(*reason);
            return;
        }
        const int64_t takenAt = deliverFrame();
        // The next frame is due one interval later on the grid, but never
        // sooner than an interval (less a little timer jitter) after this one,
        // which may have come late; when a frame took longer than an interval,
        // the next is due at once. Where the grid lies does not matter to the
        // time stamps: a picture carries the time its change was shown.
        due = std::max({due + intervalNs_, takenAt + intervalNs_ - jitterNs_, monotonicNs()});
    }
}

void X11FrameStream::warmUp()
{
    // The first grab and the first pictures touch memory never used before,
    // on both sides of the shared block; where a new page costs a slow fault
    // (virtual machines) that held up the first frames by 100 ms. Paid here,
    // while the stream starts, so its first frames come on time.
    if (!target_->capturable())
        return;
    const BgrxImage picture = grabber_->grab(target_->drawable(), target_->region());
    std::vector<std::shared_ptr<std::vector<uint8_t>>> pictures;
    for (size_t i = 0; i < kWarmPictures; ++i) {
        pictures.push_back(pool_->take(size_t(config_.width) * size_t(config_.height) * 4));
        scaler_.fit(picture, BgrxImage{pictures.back()->data(), config_.width, config_.height, config_.width * 4});
    }
} // the pictures go back to the pool here

bool X11FrameStream::sleepUntil(int64_t dueNs, bool untilChange)
{
    for (;;) {
        readEvents();
        if (stopRequested_)
            return false;
        if (stopReason() || (untilChange && (contentChanged_ || geometryChanged_)))
            return true;
        const int64_t now = monotonicNs();
        if (now >= dueNs)
            return true;
        xcb_flush(conn_->get());
        pollfd fds[2] = {{conn_->fileDescriptor(), POLLIN, 0}, {wake_.fd(), POLLIN, 0}};
        const int64_t wait = dueNs - now;
        const timespec timeout{time_t(wait / kNsPerSecond), long(wait % kNsPerSecond)};
        if (ppoll(fds, 2, &timeout, nullptr) > 0 && (fds[1].revents & POLLIN))
            wake_.clear();
    }
}

void X11FrameStream::readEvents()
{
    while (XcbReply<xcb_generic_event_t> event{xcb_poll_for_event(conn_->get())})
        handle(event.get());
}

void X11FrameStream::readQueuedEvents()
{
    while (XcbReply<xcb_generic_event_t> event{xcb_poll_for_queued_event(conn_->get())})
        handle(event.get());
}

void X11FrameStream::handle(const xcb_generic_event_t* event)
{
    const uint8_t cursorNotify = conn_->xfixesEventBase() + XCB_XFIXES_CURSOR_NOTIFY;
    if (cursor_ && conn_->hasXFixes() && (event->response_type & 0x7f) == cursorNotify) {
        cursor_->pictureChanged();
        return;
    }
    switch (target_->handle(event)) {
    case X11CaptureTarget::Change::none:
        break; // includes errors of requests whose window vanished meanwhile
    case X11CaptureTarget::Change::content:
        // The server tells of damage only once until it is cleared: cleared
        // at once, the next drawing is told of too, so the time of the
        // latest change is known when a picture is grabbed.
        contentChanged_ = true;
        lastChangeNs_ = monotonicNs();
        target_->clearDamage();
        break;
    case X11CaptureTarget::Change::geometry:
        geometryChanged_ = true;
        break;
    case X11CaptureTarget::Change::destroyed:
        destroyed_ = true;
        break;
    }
}

bool X11FrameStream::changePending()
{
    if (contentChanged_ || geometryChanged_)
        return true;
    // The pointer's moves come as no event: its position is read here.
    return cursor_ && target_->capturable() && cursor_->update(target_->rootRegion());
}

std::optional<QString> X11FrameStream::stopReason() const
{
    if (conn_->hasError())
        return QString("The connection to the X display was lost");
    if (destroyed_ || target_->gone())
        return QString("The captured window was closed");
    return std::nullopt;
}

int64_t X11FrameStream::deliverFrame()
{
    VideoFrame frame;
    frame.width = config_.width;
    frame.height = config_.height;
    frame.status = FrameStatus::idle;
    if (geometryChanged_) {
        geometryChanged_ = false;
        contentChanged_ = true;
        lastChangeNs_ = monotonicNs();
        const QSize before = target_->region().size();
        target_->refresh();
        // A window's size is followed silently: it changes all the time.
        if (target_->isArea() && target_->region().size() != before)
            Log::write(areaCutNote(filter_.area, target_->region()));
        else if (filter_.kind == ContentFilter::Kind::display && target_->capturable() &&
                 target_->region().size() != before)
            Log::write(sourceSizeNote(before, target_->region().size(), QSize(config_.width, config_.height)));
    }
    const bool cursorChanged = cursor_ && target_->capturable() && cursor_->update(target_->rootRegion());
    const int64_t takenAt = monotonicNs();
    frame.ptsNs = takenAt;
    const bool stillTooLong = takenAt - lastPictureNs_ >= kStillPictureRefreshNs;
    // What changed in the window was on the screen from its latest damage on
    // (read as it came, while the thread waited); a pointer's move or a
    // refresh is stamped when it is grabbed.
    const bool damaged = contentChanged_ && !cursorChanged;
    if (target_->capturable() && (contentChanged_ || cursorChanged || stillTooLong) && grabInto(frame)) {
        frame.status = FrameStatus::complete;
        if (damaged) {
            // Drawing told of before the grab's answer is in the picture too.
            readQueuedEvents();
            // Pictures keep at least the stream's interval apart, as grabbed.
            frame.ptsNs = std::max(std::min(lastChangeNs_, monotonicNs()), lastPictureNs_ + intervalNs_ - jitterNs_);
        }
        lastPictureNs_ = frame.ptsNs;
    }
    if (callbacks_.onFrame)
        callbacks_.onFrame(std::move(frame));
    return takenAt;
}

bool X11FrameStream::grabInto(VideoFrame& frame)
{
    // Damage from here on belongs to the next frame.
    target_->clearDamage();
    contentChanged_ = false;
    const BgrxImage picture = grabber_->grab(target_->drawable(), target_->region());
    if (!picture.data) {
        // The pixmap went stale under us (resized or unmapped meanwhile): name
        // it again before the next frame.
        geometryChanged_ = true;
        return false;
    }
    if (cursor_)
        cursor_->paint(picture, target_->rootRegion().topLeft());
    auto pixels = pool_->take(size_t(frame.width) * size_t(frame.height) * 4);
    frame.bytesPerLine = frame.width * 4;
    const BgrxImage into{pixels->data(), frame.width, frame.height, frame.bytesPerLine};
    if (target_->isArea())
        FrameScaler::place(picture, into, target_->areaOffset());
    else
        scaler_.fit(picture, into);
    frame.pixels = std::move(pixels);
    return true;
}

} // namespace platform
