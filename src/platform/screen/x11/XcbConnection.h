#pragma once

#include "platform/screen/x11/X11Atoms.h"

#include <QSize>

#include <xcb/xcb.h>

#include <cstdint>

namespace platform {

// One connection to the X display with its atoms and the extensions capture
// needs. A connection belongs to one thread at a time: the screen service
// guards its own with a mutex, a frame stream and the client-list watcher each
// open their own.
class XcbConnection {
public:
    // Opens the display named by DISPLAY; throws PlatformError when it cannot.
    XcbConnection();
    ~XcbConnection();
    XcbConnection(const XcbConnection&) = delete;
    XcbConnection& operator=(const XcbConnection&) = delete;

    xcb_connection_t* get() const { return c_; }
    xcb_screen_t* screen() const { return screen_; }
    xcb_window_t root() const { return screen_->root; }
    const X11Atoms& atoms() const { return atoms_; }
    int fileDescriptor() const { return xcb_get_file_descriptor(c_); }
    // True once the connection broke (server gone, protocol failure).
    bool hasError() const { return xcb_connection_has_error(c_) != 0; }

    bool hasComposite() const { return composite_; }
    bool hasDamage() const { return damage_; }
    bool hasXFixes() const { return xfixes_; }
    bool hasShm() const { return shm_; }
    bool hasRandr() const { return randr_; }
    bool hasRandrMonitors() const { return randrMonitors_; }
    uint8_t damageEventBase() const { return damageEventBase_; }
    uint8_t randrEventBase() const { return randrEventBase_; }

    // The root window's size now: the one in screen() is the size it had when
    // the connection opened, and RandR changes it meanwhile. (0, 0) when the
    // server does not answer.
    QSize rootSize() const;
    uint8_t xfixesEventBase() const { return xfixesEventBase_; }

private:
    void queryExtensions();

    xcb_connection_t* c_ = nullptr;
    xcb_screen_t* screen_ = nullptr;
    X11Atoms atoms_;
    bool composite_ = false;
    bool damage_ = false;
    bool xfixes_ = false;
    bool shm_ = false;
    bool randr_ = false;
    bool randrMonitors_ = false;
    uint8_t damageEventBase_ = 0;
    uint8_t randrEventBase_ = 0;
    uint8_t xfixesEventBase_ = 0;
};

} // namespace platform
