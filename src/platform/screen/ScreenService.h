#pragma once

#include "platform/screen/FrameStream.h"
#include "platform/screen/ShareableContent.h"
#include "platform/screen/StreamConfiguration.h"

#include <QImage>
#include <QObject>
#include <QSize>

#include <functional>
#include <memory>
#include <optional>

namespace platform {

// The screen-capture service. Every method is thread-safe; the blocking ones
// (snapshots, stills) are run off the main thread by their callers.
class ScreenService {
public:
    virtual ~ScreenService() = default;

    // True when the display can be opened and read. Never prompts.
    virtual bool preflightAccess() = 0;

    // A snapshot of displays and windows; throws PlatformError when the display
    // cannot be read.
    virtual ShareableContent shareableContent(bool excludeDesktopWindows, bool onScreenWindowsOnly) = 0;

    virtual ContentFilter filterForDisplay(const DisplayInfo& display) = 0;
    virtual ContentFilter filterForWindow(const WindowInfo& window) = 0;

    // Whether a window that no snapshot lists can still be recorded, picked by
    // the user in the desktop's own dialog when recording starts.
    virtual bool desktopPicksWindows() const { return false; }
    // A filter for such a window; bound later by bindSource.
    virtual ContentFilter filterForPickedWindow() { return {}; }
    // Whether the desktop's own dialog picks the monitor a display filter
    // shares, so that no monitor is offered by name.
    virtual bool desktopPicksMonitors() const { return false; }

    // Settles what a `chosenByDesktop` filter captures: shows the desktop's
    // dialog unless its restore token still names a source, and gives the
    // source's size in pixels. Blocks until the user answered: call it off the
    // main thread. Throws PlatformError, also when the user cancelled. Filters
    // of sources the program chose itself need no binding.
    virtual QSize bindSource(ContentFilter& filter)
    {
        (void)filter;
        return {};
    }
    // Binds such a filter from its restore token alone, never showing a
    // dialog: none when the desktop would have to ask (no token, or one that
    // names nothing any more). Blocks; call it off the main thread. Throws
    // PlatformError for other failures.
    virtual std::optional<QSize> restoreSource(ContentFilter& filter)
    {
        (void)filter;
        return std::nullopt;
    }

    // One still through a filter at the configuration's size; throws PlatformError.
    virtual QImage captureImage(const ContentFilter& filter, const StreamConfiguration& config) = 0;

    // A stream of pictures; the audio of a take is captured elsewhere.
    virtual std::unique_ptr<FrameStream> makeFrameStream(const ContentFilter& filter, const StreamConfiguration& config,
                                                         FrameStreamCallbacks callbacks) = 0;

    // Calls `handler` on `context`'s thread whenever an application's windows
    // appear or vanish (the client list changed).
    virtual void onApplicationsChanged(QObject* context, std::function<void()> handler) = 0;
};

} // namespace platform
