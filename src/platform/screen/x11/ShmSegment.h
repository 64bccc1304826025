#pragma once

#include "platform/screen/x11/XcbResource.h"

#include <xcb/xcb.h>

#include <cstddef>
#include <cstdint>

namespace platform {

// A System V shared-memory block attached both here and in the X server, so a
// grab lands in our memory without passing through the socket.
class ShmSegment {
public:
    // Throws PlatformError when the block cannot be made or the server cannot
    // attach it (a remote display, for one).
    ShmSegment(xcb_connection_t* c, size_t bytes);
    ~ShmSegment();
    ShmSegment(const ShmSegment&) = delete;
    ShmSegment& operator=(const ShmSegment&) = delete;

    uint32_t id() const { return attachment_.id(); }
    uint8_t* data() const { return data_; }
    size_t size() const { return size_; }

private:
    uint8_t* data_ = nullptr;
    size_t size_ = 0;
    XcbResource attachment_;
};

} // namespace platform
