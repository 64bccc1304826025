#pragma once

#include "platform/screen/VideoFrame.h"

#include <QString>

#include <functional>

namespace platform {

// Callbacks of a frame stream; both run on the stream's own thread.
struct FrameStreamCallbacks {
    std::function<void(VideoFrame)> onFrame;
    // The stream stopped without being asked (window destroyed, display lost).
    std::function<void(const QString& description)> onUnexpectedStop;
};

// Pictures of one display or window at most once per configured interval.
// Owned by its creator; the destructor stops it and joins its thread.
class FrameStream {
public:
    virtual ~FrameStream() = default;
    // Begins capturing; throws PlatformError when it cannot.
    virtual void start() = 0;
    // Ends capturing; no callback runs after it returns.
    virtual void stop() = 0;
};

} // namespace platform
