#pragma once

#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>
#include <type_traits>

namespace platform {

// Owner of one xcb reply (or error, or event): xcb hands out malloc'ed memory.
struct XcbFree {
    void operator()(void* p) const { std::free(p); }
};
template <typename T> using XcbReply = std::unique_ptr<T, XcbFree>;

// Waits for the reply of `cookie`. An error is freed here rather than left in the
// event queue (connections that never read events would collect them); the
// result is then empty.
template <typename ReplyFn, typename Cookie> auto xcbReply(xcb_connection_t* c, ReplyFn fn, Cookie cookie)
{
    using Reply = std::remove_pointer_t<decltype(fn(c, cookie, nullptr))>;
    xcb_generic_error_t* error = nullptr;
    XcbReply<Reply> reply(fn(c, cookie, &error));
    std::free(error);
    return reply;
}

// True when a checked request succeeded; frees its error otherwise.
inline bool xcbSucceeded(xcb_connection_t* c, xcb_void_cookie_t cookie)
{
    XcbReply<xcb_generic_error_t> error(xcb_request_check(c, cookie));
    return !error;
}

} // namespace platform
