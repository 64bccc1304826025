#pragma once

#include <xcb/xcb.h>

#include <cstdint>
#include <utility>

namespace platform {

// Owner of one server-side resource (pixmap, damage object, shared memory
// attachment): frees it on the server when it goes. The connection must outlive it.
class XcbResource {
public:
    using Release = void (*)(xcb_connection_t*, uint32_t);

    XcbResource() = default;
    XcbResource(xcb_connection_t* c, uint32_t id, Release release) : c_(c), id_(id), release_(release) {}
    ~XcbResource() { reset(); }
    XcbResource(XcbResource&& o) noexcept : c_(o.c_), id_(std::exchange(o.id_, 0)), release_(o.release_) {}
    XcbResource& operator=(XcbResource&& o) noexcept
    {
        if (this != &o) {
            reset();
            c_ = o.c_;
            id_ = std::exchange(o.id_, 0);
            release_ = o.release_;
        }
        return *this;
    }
    XcbResource(const XcbResource&) = delete;
    XcbResource& operator=(const XcbResource&) = delete;

    uint32_t id() const { return id_; }
    explicit operator bool() const { return id_ != 0; }

    void reset()
    {
        if (id_ && release_ && !xcb_connection_has_error(c_))
            release_(c_, id_);
        id_ = 0;
    }

private:
    xcb_connection_t* c_ = nullptr;
    uint32_t id_ = 0;
    Release release_ = nullptr;
};

} // namespace platform
