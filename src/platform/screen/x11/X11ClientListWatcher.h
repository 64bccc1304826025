#pragma once

#include "platform/screen/x11/EventFd.h"

#include <QObject>

#include <atomic>
#include <memory>
#include <thread>

namespace platform {

class XcbConnection;

// Watches the window manager's list of client windows on its own connection
// and thread, and says when it changed: an application opened or closed a
// window, which is how launches and exits show on X11.
class X11ClientListWatcher : public QObject {
    Q_OBJECT
public:
    // Throws PlatformError when the display cannot be opened.
    X11ClientListWatcher();
    ~X11ClientListWatcher() override; // stops and joins the thread

signals:
    // Emitted on the watcher's thread; receivers connect queued to their own.
    void clientListChanged();

private:
    void run();

    std::unique_ptr<XcbConnection> conn_;
    EventFd wake_;
    std::atomic<bool> stopRequested_{false};
    std::thread thread_;
};

} // namespace platform
