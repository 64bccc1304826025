/*
 * Runs a thread that sleeps until the X connection or the wake descriptor is readable, drains the
 * queued events and signals once if the root's client list changed. The destructor sets the stop
 * flag, wakes the thread and joins it before the members go away.
 */
#include "platform/screen/x11/X11ClientListWatcher.h"

#include "platform/screen/x11/XcbConnection.h"
#include "platform/screen/x11/XcbReply.h"

#include <poll.h>

namespace platform {

X11ClientListWatcher::X11ClientListWatcher() : conn_(std::make_unique<XcbConnection>())
{
    const uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_change_window_attributes(conn_->get(), conn_->root(), XCB_CW_EVENT_MASK, &mask);
    // The thread never flushes, so without this the event request could stay in the buffer and no
    // event would come.
    xcb_flush(conn_->get());
    thread_ = std::thread([this] { run(); });
}

X11ClientListWatcher::~X11ClientListWatcher()
{
    // Set before the wake, so the woken thread sees it when it tests the loop condition.
    stopRequested_ = true;
    wake_.signal();
    thread_.join();
}

void X11ClientListWatcher::run()
{
    const xcb_atom_t clientList = conn_->atoms().netClientList;
    while (!stopRequested_ && !conn_->hasError()) {
        // One signal for everything that arrived together: a program that
        // opens three windows at once causes one refresh, not three.
        bool changed = false;
        while (XcbReply<xcb_generic_event_t> event{xcb_poll_for_event(conn_->get())}) {
            if ((event->response_type & 0x7f) != XCB_PROPERTY_NOTIFY)
                continue;
            const auto* e = reinterpret_cast<const xcb_property_notify_event_t*>(event.get());
            changed = changed || (e->window == conn_->root() && e->atom == clientList);
        }
        if (changed)
            emit clientListChanged();
        pollfd fds[2] = {{conn_->fileDescriptor(), POLLIN, 0}, {wake_.fd(), POLLIN, 0}};
        if (poll(fds, 2, -1) > 0 && (fds[1].revents & POLLIN))
            wake_.clear();
    }
}

} // namespace platform
