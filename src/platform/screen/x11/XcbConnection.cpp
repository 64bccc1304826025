/*
 * Opens a display connection, finds the screen that DISPLAY selects, interns the atoms and records
 * which extensions the server offers. The constructor does all of this in order, so a finished
 * object has its flags and event bases settled and the getters only read them. The exception is
 * rootSize(), which asks the server on each call.
 */
#include "platform/screen/x11/XcbConnection.h"

#include "platform/core/PlatformError.h"
#include "platform/screen/ScreenAccessError.h"
#include "platform/screen/x11/XcbReply.h"

#include <xcb/composite.h>
#include <xcb/damage.h>
#include <xcb/randr.h>
#include <xcb/shm.h>
#include <xcb/xfixes.h>

namespace platform {

XcbConnection::XcbConnection()
{
    int screenNumber = 0;
    c_ = xcb_connect(nullptr, &screenNumber);
    if (xcb_connection_has_error(c_)) {
        // A failed connection object must still be released, and the destructor does not run when
        // the constructor throws, so each failure path here disconnects first.
        xcb_disconnect(c_);
        throw ScreenAccessError(ScreenAccessError::Reason::noDisplay,
                                "Cannot open the X display " + qEnvironmentVariable("DISPLAY"));
    }
    // A DISPLAY of ":0.1" sets screenNumber to 1, so the loop steps once, to the second screen.
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(c_));
    for (int i = 0; i < screenNumber && it.rem; ++i)
        xcb_screen_next(&it);
    screen_ = it.data;
    if (!screen_) {
        xcb_disconnect(c_);
        throw PlatformError("The X display has no screen");
    }
    atoms_ = X11Atoms::intern(c_);
    queryExtensions();
}

XcbConnection::~XcbConnection()
{
    // The setup data that screen_ points into belongs to the connection and goes with it.
    xcb_disconnect(c_);
}

QSize XcbConnection::rootSize() const
{
    auto geometry = xcbReply(c_, xcb_get_geometry_reply, xcb_get_geometry(c_, root()));
    // QSize(0, 0) passes isValid(), so a caller must use isEmpty() to notice a missing answer.
    return geometry ? QSize(geometry->width, geometry->height) : QSize(0, 0);
}

void XcbConnection::queryExtensions()
{
    // Each extension must be told the version we speak before its first use.
    // All questions go out first; the answers are read afterwards.
    const auto* compositeData = xcb_get_extension_data(c_, &xcb_composite_id);
    // These records are xcb's own cached data and must not be freed.
    const auto* damageData = xcb_get_extension_data(c_, &xcb_damage_id);
    const auto* xfixesData = xcb_get_extension_data(c_, &xcb_xfixes_id);
    const auto* shmData = xcb_get_extension_data(c_, &xcb_shm_id);
    const auto* randrData = xcb_get_extension_data(c_, &xcb_randr_id);

    const bool haveComposite = compositeData && compositeData->present;
    const bool haveDamage = damageData && damageData->present;
    const bool haveXFixes = xfixesData && xfixesData->present;
    const bool haveRandr = randrData && randrData->present;

    // Each cookie is meaningful only under the flag that guards its request, so the reads below
    // repeat the same tests.
    xcb_composite_query_version_cookie_t compositeCookie{};
    xcb_damage_query_version_cookie_t damageCookie{};
    xcb_xfixes_query_version_cookie_t xfixesCookie{};
    xcb_randr_query_version_cookie_t randrCookie{};
    if (haveComposite)
        compositeCookie = xcb_composite_query_version(c_, 0, 4);
    if (haveXFixes)
        xfixesCookie = xcb_xfixes_query_version(c_, 5, 0);
    if (haveDamage)
        damageCookie = xcb_damage_query_version(c_, 1, 1);
    if (haveRandr)
        randrCookie = xcb_randr_query_version(c_, 1, 5);

    if (haveComposite) {
        auto r = xcbReply(c_, xcb_composite_query_version_reply, compositeCookie);
        // Naming a window's pixmap needs 0.2.
        composite_ = r && (r->major_version > 0 || r->minor_version >= 2);
    }
    if (haveXFixes) {
        auto r = xcbReply(c_, xcb_xfixes_query_version_reply, xfixesCookie);
        xfixes_ = r && r->major_version >= 2;
        // The event base is stored even when the version is too old, so hasXFixes() decides
        // whether it may be used.
        xfixesEventBase_ = xfixesData->first_event;
    }
    if (haveDamage) {
        auto r = xcbReply(c_, xcb_damage_query_version_reply, damageCookie);
        damage_ = bool(r);
        damageEventBase_ = damageData->first_event;
    }
    if (haveRandr) {
        auto r = xcbReply(c_, xcb_randr_query_version_reply, randrCookie);
        randr_ = bool(r);
        // A server answering 1.4 has RandR but no monitors; 1.5 and 2.0 have both.
        randrMonitors_ = r && (r->major_version > 1 || r->minor_version >= 5);
        randrEventBase_ = randrData->first_event;
    }
    // No version is asked for here; the flag says only that the server lists the extension, not
    // that it can attach this client's memory.
    shm_ = shmData && shmData->present;
}

} // namespace platform
