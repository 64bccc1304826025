#pragma once

#include "platform/screen/FrameScaler.h"
#include "platform/screen/FrameStream.h"
#include "platform/screen/StreamConfiguration.h"
#include "platform/screen/portal/PipeWireHandles.h"

#include <spa/param/video/raw.h>
#include <spa/utils/hook.h>

#include <QRect>
#include <QSize>

#include <memory>
#include <optional>
#include <vector>

struct spa_meta_header;
struct spa_source;

namespace platform {

class FramePool;
class ScreenCastGrant;

// The frames of a portal's screen cast, read from its PipeWire stream on the
// stream's own thread (a PipeWire thread loop, joined by stop()). The portal
// sends a picture only when something changed, and possibly faster than we
// record: the newest picture is kept, the others go back at once, and a timer
// on the same thread hands out the newest picture once per frame interval, the
// last one again when nothing new came. The picture keeps the stream's own
// size (followed when it changes) and is fitted into the configured size.
// The owner must not destroy it from inside one of its callbacks.
class PipeWireFrameStream final : public FrameStream {
public:
    // `area`: only this rectangle of the shared picture, in its pixels;
    // empty for all of it.
    PipeWireFrameStream(std::shared_ptr<ScreenCastGrant> grant, StreamConfiguration config,
                        FrameStreamCallbacks callbacks, QRect area = {});
    ~PipeWireFrameStream() override;

    void start() override;
    void stop() override;

    // The size of the stream's first picture, crop applied: a window's
    // stream may be as large as the monitor, with the window somewhere inside.
    // Blocks until the picture came; throws PlatformError.
    static QSize firstPictureSize(std::shared_ptr<ScreenCastGrant> grant);

private:
    // All on the stream's thread, with the loop's lock held.
    static void onStateChanged(void* self, pw_stream_state old, pw_stream_state state, const char* error);
    static void onParamChanged(void* self, uint32_t id, const spa_pod* param);
    static void onRemoveBuffer(void* self, pw_buffer* buffer);
    static void onProcess(void* self);
    static void onTick(void* self, uint64_t expirations);
    static void onCoreError(void* self, uint32_t id, int seq, int res, const char* message);
    void takeNewestBuffer();
    void convertHeldBuffer();
    void placeArea(const BgrxImage& monitor, const BgrxImage& into);
    static int64_t shownAt(const spa_meta_header* header);
    void deliver();
    void stoppedUnasked(const QString& description);
    QString endedDescription() const;

    void connectStream(int fd); // with the loop's lock held
    void waitForFirstPicture(); // with the loop's lock held; throws PlatformError

    std::shared_ptr<ScreenCastGrant> grant_;
    StreamConfiguration config_;
    FrameStreamCallbacks callbacks_;
    QRect area_;
    int64_t intervalNs_ = 0;

    PipeWireLoop loop_;
    PipeWireContext context_;
    PipeWireCore core_;
    PipeWireStream stream_;
    spa_hook coreListener_{};
    spa_hook streamListener_{};
    spa_source* timer_ = nullptr;
    bool running_ = false;   // the owner's thread only
    bool reporting_ = false; // between start and stop; with the loop's lock held

    // The stream's thread only (and start(), before the thread hands out frames).
    spa_video_info_raw format_{};
    pw_buffer* held_ = nullptr; // the newest picture, not yet converted
    int64_t heldShownNs_ = 0;   // when the desktop showed it
    std::shared_ptr<const std::vector<uint8_t>> latest_;
    int64_t latestShownNs_ = 0;
    bool latestDelivered_ = false; // later ticks send it again, stamped at the tick
    int64_t lastDeliveredNs_ = 0;
    QSize pictureSize_; // of the newest picture, crop applied
    std::shared_ptr<FramePool> pool_;
    FrameScaler scaler_;
    QRect areaVisible_; // of the area, in the last picture
    bool streaming_ = false;
    bool ended_ = false;
    std::optional<QString> failure_;
};

} // namespace platform
