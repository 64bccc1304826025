#pragma once

#include "platform/screen/ScreenService.h"

#include <memory>
#include <mutex>

namespace platform {

class X11ClientListWatcher;
class X11Grabber;
class XcbConnection;

// The screen-capture service of an X11 desktop. Snapshots and stills share one
// connection guarded by a mutex (callers run them on worker threads); each
// frame stream and the client-list watcher have their own connection and thread.
// The connection is opened on first use and again after the display was lost.
class X11ScreenService final : public ScreenService {
public:
    X11ScreenService();
    ~X11ScreenService() override;

    bool preflightAccess() override;
    ShareableContent shareableContent(bool excludeDesktopWindows, bool onScreenWindowsOnly) override;
    ContentFilter filterForDisplay(const DisplayInfo& display) override;
    ContentFilter filterForWindow(const WindowInfo& window) override;
    QImage captureImage(const ContentFilter& filter, const StreamConfiguration& config) override;
    std::unique_ptr<FrameStream> makeFrameStream(const ContentFilter& filter, const StreamConfiguration& config,
                                                 FrameStreamCallbacks callbacks) override;
    void onApplicationsChanged(QObject* context, std::function<void()> handler) override;

private:
    XcbConnection& connection(); // with mutex_ held; throws PlatformError

    std::mutex mutex_;
    std::unique_ptr<XcbConnection> conn_;
    std::unique_ptr<X11Grabber> grabber_;
    std::unique_ptr<X11ClientListWatcher> watcher_;
};

} // namespace platform
