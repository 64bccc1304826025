#pragma once

#include "platform/screen/x11/X11Atoms.h"
#include "platform/screen/x11/XcbReply.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

namespace platform::x11property {

// Longest property read, in 32-bit units (titles, lists of windows).
constexpr uint32_t kMaxPropertyLongs = 16384;

inline xcb_get_property_cookie_t request(xcb_connection_t* c, xcb_window_t w, xcb_atom_t property,
                                         xcb_atom_t type = XCB_GET_PROPERTY_TYPE_ANY)
{
    return xcb_get_property(c, 0, w, property, type, 0, kMaxPropertyLongs);
}

inline XcbReply<xcb_get_property_reply_t> read(xcb_connection_t* c, xcb_get_property_cookie_t cookie)
{
    auto reply = xcbReply(c, xcb_get_property_reply, cookie);
    if (reply && reply->type == XCB_ATOM_NONE)
        reply.reset(); // the property does not exist
    return reply;
}

// The 32-bit values of a property (CARDINAL, WINDOW, ATOM lists).
inline std::vector<uint32_t> values32(const xcb_get_property_reply_t* r)
{
    if (!r || r->format != 32)
        return {};
    const auto* p = static_cast<const uint32_t*>(xcb_get_property_value(r));
    const int n = xcb_get_property_value_length(r) / 4;
    return std::vector<uint32_t>(p, p + n);
}

inline QByteArray bytes(const xcb_get_property_reply_t* r)
{
    if (!r || r->format != 8)
        return {};
    return QByteArray(static_cast<const char*>(xcb_get_property_value(r)), xcb_get_property_value_length(r));
}

// A text property: UTF8_STRING as UTF-8; STRING (and anything else) as
// Latin-1, which is what ICCCM asks of plain STRING.
inline std::optional<QString> text(const xcb_get_property_reply_t* r, const X11Atoms& atoms)
{
    if (!r || r->format != 8)
        return std::nullopt;
    QByteArray b = bytes(r);
    while (b.endsWith('\0'))
        b.chop(1);
    if (r->type == atoms.utf8String)
        return QString::fromUtf8(b);
    return QString::fromLatin1(b);
}

} // namespace platform::x11property
