#include "platform/screen/portal/PortalScreenService.h"

#include "platform/core/PlatformError.h"
#include "platform/screen/portal/PipeWireFrameStream.h"
#include "platform/screen/portal/ScreenCastPortal.h"

namespace platform {

namespace {
// The portal tells a display's size only once it is shared. Until then a
// display without an X11 view of it counts as this size; the take then uses
// the size the stream really has.
constexpr int kUnknownDisplayWidthPx = 1920;
constexpr int kUnknownDisplayHeightPx = 1080;

ContentFilter desktopChosen(ContentFilter::Kind kind)
{
    ContentFilter filter;
    filter.kind = kind;
    filter.chosenByDesktop = true;
    return filter;
}
} // namespace

PortalScreenService::PortalScreenService(std::shared_ptr<ScreenService> x11) : x11_(std::move(x11)) {}

bool PortalScreenService::preflightAccess()
{
    // The portal asks the user itself; what we can check is that it is there,
    // and what it shares.
    if (!portalSeen_) {
        if (const std::optional<ScreenCastPortal::Offer> offer = ScreenCastPortal::offer()) {
            windowsOffered_ = offer->windows;
            portalSeen_ = true;
        }
    }
    return portalSeen_;
}

ShareableContent PortalScreenService::shareableContent(bool excludeDesktopWindows, bool onScreenWindowsOnly)
{
    ShareableContent content;
    if (x11_) {
        // The X11 clients' windows, and the monitors as XWayland sees them.
        try {
            content = x11_->shareableContent(excludeDesktopWindows, onScreenWindowsOnly);
        } catch (const PlatformError&) {
            content = {}; // no XWayland: the portal still shares the screen
        }
    }
    if (content.displays.isEmpty()) {
        DisplayInfo display;
        display.pixelFrame = QRect(0, 0, kUnknownDisplayWidthPx, kUnknownDisplayHeightPx);
        display.width = kUnknownDisplayWidthPx;
        display.height = kUnknownDisplayHeightPx;
        content.displays.append(display);
    }
    return content;
}

ContentFilter PortalScreenService::filterForDisplay(const DisplayInfo& display)
{
    // The root window of XWayland reads back black: a display always goes
    // through the portal.
    ContentFilter filter = desktopChosen(ContentFilter::Kind::display);
    filter.displayID = display.displayID;
    filter.displayPixelFrame = display.pixelFrame;
    filter.pointPixelScale = float(display.pixelScale);
    return filter;
}

ContentFilter PortalScreenService::filterForWindow(const WindowInfo& window)
{
    // Every listed window is an X11 client's.
    if (!x11_)
        throw PlatformError("No X display to record the window from");
    return x11_->filterForWindow(window);
}

ContentFilter PortalScreenService::filterForPickedWindow()
{
    return desktopChosen(ContentFilter::Kind::window);
}

namespace {
ScreenCastPortal::Request requestFor(const ContentFilter& filter)
{
    ScreenCastPortal::Request request;
    request.source =
        filter.kind == ContentFilter::Kind::window ? ScreenCastGrant::Source::window : ScreenCastGrant::Source::monitor;
    request.restoreToken = filter.restoreToken;
    request.embedCursor = filter.desktopDrawsCursor;
    return request;
}
} // namespace

QSize PortalScreenService::bindSource(ContentFilter& filter)
{
    if (!filter.chosenByDesktop)
        return {};
    return sharedSize(filter, ScreenCastPortal::start(requestFor(filter)));
}

std::optional<QSize> PortalScreenService::restoreSource(ContentFilter& filter)
{
    if (!filter.chosenByDesktop)
        return std::nullopt;
    std::shared_ptr<ScreenCastGrant> grant = ScreenCastPortal::restore(requestFor(filter));
    if (!grant)
        return std::nullopt;
    return sharedSize(filter, std::move(grant));
}

// Keeps the grant and its newest token in the filter; gives the shared
// source's size in pixels.
QSize PortalScreenService::sharedSize(ContentFilter& filter, std::shared_ptr<ScreenCastGrant> grant)
{
    filter.grant = std::move(grant);
    filter.restoreToken = filter.grant->restoreToken();
    if (filter.grant->source() == ScreenCastGrant::Source::window) {
        const QSize picture = PipeWireFrameStream::firstPictureSize(filter.grant);
        if (!picture.isEmpty())
            return picture;
    }
    return filter.grant->size();
}

QImage PortalScreenService::captureImage(const ContentFilter& filter, const StreamConfiguration& config)
{
    if (!filter.chosenByDesktop && x11_)
        return x11_->captureImage(filter, config);
    throw PlatformError("The desktop shares this source only through a stream");
}

std::unique_ptr<FrameStream> PortalScreenService::makeFrameStream(const ContentFilter& filter,
                                                                  const StreamConfiguration& config,
                                                                  FrameStreamCallbacks callbacks)
{
    if (!filter.chosenByDesktop) {
        if (!x11_)
            throw PlatformError("No X display to record the window from");
        return x11_->makeFrameStream(filter, config, std::move(callbacks));
    }
    if (!filter.grant)
        throw PlatformError("Nothing was shared to record");
    const QRect area = filter.kind == ContentFilter::Kind::display ? filter.area : QRect();
    return std::make_unique<PipeWireFrameStream>(filter.grant, config, std::move(callbacks), area);
}

void PortalScreenService::onApplicationsChanged(QObject* context, std::function<void()> handler)
{
    if (x11_)
        x11_->onApplicationsChanged(context, std::move(handler));
}

} // namespace platform
