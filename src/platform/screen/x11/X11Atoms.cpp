#include "platform/screen/x11/X11Atoms.h"

#include "platform/screen/x11/XcbReply.h"

#include <cstring>
#include <utility>
#include <vector>

namespace platform {

// Turns a fixed table of names into server atoms in two passes: one sends the requests, the other
// collects replies and writes each through a pointer into the struct being filled. The table, the
// cookies and the replies share one order, so an index means the same atom in all of them. A new
// atom needs both a field in the header and a row here.
X11Atoms X11Atoms::intern(xcb_connection_t* c)
{
    X11Atoms a;
    // The pointers aim into the local struct, so the table is of use only until the return.
    const std::pair<xcb_atom_t*, const char*> names[] = {
        {&a.utf8String, "UTF8_STRING"},
        {&a.compoundText, "COMPOUND_TEXT"},
        {&a.netSupportingWmCheck, "_NET_SUPPORTING_WM_CHECK"},
        {&a.netClientList, "_NET_CLIENT_LIST"},
        {&a.netClientListStacking, "_NET_CLIENT_LIST_STACKING"},
        {&a.netCurrentDesktop, "_NET_CURRENT_DESKTOP"},
        {&a.netFrameExtents, "_NET_FRAME_EXTENTS"},
        {&a.gtkFrameExtents, "_GTK_FRAME_EXTENTS"},
        {&a.netWmName, "_NET_WM_NAME"},
        {&a.netWmPid, "_NET_WM_PID"},
        {&a.netWmDesktop, "_NET_WM_DESKTOP"},
        {&a.netWmState, "_NET_WM_STATE"},
        {&a.netWmStateHidden, "_NET_WM_STATE_HIDDEN"},
        {&a.netWmStateSkipTaskbar, "_NET_WM_STATE_SKIP_TASKBAR"},
        {&a.netWmStateAbove, "_NET_WM_STATE_ABOVE"},
        {&a.netWmWindowType, "_NET_WM_WINDOW_TYPE"},
        {&a.typeDesktop, "_NET_WM_WINDOW_TYPE_DESKTOP"},
        {&a.typeDock, "_NET_WM_WINDOW_TYPE_DOCK"},
        {&a.typeToolbar, "_NET_WM_WINDOW_TYPE_TOOLBAR"},
        {&a.typeMenu, "_NET_WM_WINDOW_TYPE_MENU"},
        {&a.typeUtility, "_NET_WM_WINDOW_TYPE_UTILITY"},
        {&a.typeSplash, "_NET_WM_WINDOW_TYPE_SPLASH"},
        {&a.typeDialog, "_NET_WM_WINDOW_TYPE_DIALOG"},
        {&a.typeDropdownMenu, "_NET_WM_WINDOW_TYPE_DROPDOWN_MENU"},
        {&a.typePopupMenu, "_NET_WM_WINDOW_TYPE_POPUP_MENU"},
        {&a.typeTooltip, "_NET_WM_WINDOW_TYPE_TOOLTIP"},
        {&a.typeNotification, "_NET_WM_WINDOW_TYPE_NOTIFICATION"},
        {&a.typeCombo, "_NET_WM_WINDOW_TYPE_COMBO"},
        {&a.typeDnd, "_NET_WM_WINDOW_TYPE_DND"},
        {&a.typeNormal, "_NET_WM_WINDOW_TYPE_NORMAL"},
    };

    // All requests first, then all replies: one round trip instead of thirty.
    std::vector<xcb_intern_atom_cookie_t> cookies;
    cookies.reserve(std::size(names));
    // The 0 is only_if_exists: a name nobody has used yet is created, so a window manager started
    // later shares the same atom.
    for (const auto& [atom, name] : names)
        cookies.push_back(xcb_intern_atom(c, 0, uint16_t(std::strlen(name)), name));
    // Every cookie is redeemed, even after a failed one; a missing reply skips just its own field.
    for (size_t i = 0; i < cookies.size(); ++i) {
        if (auto reply = xcbReply(c, xcb_intern_atom_reply, cookies[i]))
            *names[i].first = reply->atom;
    }
    return a;
}

} // namespace platform
