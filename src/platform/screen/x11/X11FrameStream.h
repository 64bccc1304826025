#pragma once

#include "platform/screen/x11/EventFd.h"
#include "platform/screen/FrameScaler.h"
#include "platform/screen/FrameStream.h"
#include "platform/screen/ShareableContent.h"
#include "platform/screen/StreamConfiguration.h"

#include <xcb/xcb.h>

#include <atomic>
#include <memory>
#include <thread>

namespace platform {

class FramePool;
class X11CaptureTarget;
class X11CursorOverlay;
class X11Grabber;
class XcbConnection;

// A frame stream over its own X connection and its own thread. The thread
// sleeps in poll() until the next frame is due, reading window and damage
// events meanwhile; each due frame is complete when the picture changed (or the
// drawn cursor moved) and idle otherwise, so an unchanged screen costs no grab.
// A picture that lands shortly after the due time is still taken at once.
// The owner must not destroy it from inside one of its callbacks.
class X11FrameStream final : public FrameStream {
public:
    X11FrameStream(ContentFilter filter, StreamConfiguration config, FrameStreamCallbacks callbacks);
    ~X11FrameStream() override;

    void start() override;
    void stop() override;

private:
    void run(); // the stream's thread
    void warmUp();
    // Reads events until dueNs (or, with untilChange, until the picture
    // changed); false when asked to stop.
    bool sleepUntil(int64_t dueNs, bool untilChange);
    void readEvents();
    void readQueuedEvents(); // only those xcb has read already
    void handle(const xcb_generic_event_t* event);
    bool changePending(); // the picture or the drawn pointer changed
    std::optional<QString> stopReason() const;
    int64_t deliverFrame(); // gives the frame's time stamp
    bool grabInto(VideoFrame& frame);

    ContentFilter filter_;
    StreamConfiguration config_;
    FrameStreamCallbacks callbacks_;

    // Made in start(), then used only by the stream's thread.
    std::unique_ptr<XcbConnection> conn_;
    std::unique_ptr<X11CaptureTarget> target_;
    std::unique_ptr<X11Grabber> grabber_;
    std::unique_ptr<X11CursorOverlay> cursor_;
    std::shared_ptr<FramePool> pool_;
    FrameScaler scaler_;
    bool contentChanged_ = true;
    // Stream thread only: the time stamp of the last picture, and when the
    // latest damage was read.
    int64_t lastPictureNs_ = 0;
    int64_t lastChangeNs_ = 0;
    int64_t intervalNs_ = 0; // between pictures, at the least
    int64_t jitterNs_ = 0;   // how much sooner a picture may come all the same
    bool geometryChanged_ = false;
    bool destroyed_ = false;

    EventFd wake_;
    std::atomic<bool> stopRequested_{false};
    std::thread thread_;
};

} // namespace platform
