#pragma once

#include "platform/screen/ScreenService.h"

#include <atomic>
#include <memory>

namespace platform {

// The screen-capture service of a Wayland desktop. Displays, and windows that
// are not X11 clients, are shared through the ScreenCast portal: the user
// picks them in the desktop's own dialog, or a restore token of an earlier
// pick names them again, and their pictures come over PipeWire. A portal that
// shares no windows (wlroots') leaves native windows out. Windows of X11
// clients (under XWayland) are listed and recorded by the X11 service, with
// no dialog, when an X display is reachable.
class PortalScreenService final : public ScreenService {
public:
    // `x11` may be null (no XWayland).
    explicit PortalScreenService(std::shared_ptr<ScreenService> x11);

    bool preflightAccess() override;
    ShareableContent shareableContent(bool excludeDesktopWindows, bool onScreenWindowsOnly) override;
    ContentFilter filterForDisplay(const DisplayInfo& display) override;
    ContentFilter filterForWindow(const WindowInfo& window) override;
    // Known once access was checked (the portal is asked then, off the main thread).
    bool desktopPicksWindows() const override { return windowsOffered_; }
    ContentFilter filterForPickedWindow() override;
    bool desktopPicksMonitors() const override { return true; }
    QSize bindSource(ContentFilter& filter) override;
    std::optional<QSize> restoreSource(ContentFilter& filter) override;
    QImage captureImage(const ContentFilter& filter, const StreamConfiguration& config) override;
    std::unique_ptr<FrameStream> makeFrameStream(const ContentFilter& filter, const StreamConfiguration& config,
                                                 FrameStreamCallbacks callbacks) override;
    void onApplicationsChanged(QObject* context, std::function<void()> handler) override;

private:
    static QSize sharedSize(ContentFilter& filter, std::shared_ptr<ScreenCastGrant> grant);

    std::shared_ptr<ScreenService> x11_;
    std::atomic<bool> portalSeen_{false};
    std::atomic<bool> windowsOffered_{false};
};

} // namespace platform
