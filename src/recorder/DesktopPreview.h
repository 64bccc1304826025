#pragma once

#include "platform/screen/FrameStream.h"
#include "platform/screen/ScreenService.h"

#include <QImage>
#include <QString>

#include <atomic>
#include <memory>
#include <mutex>
#include <optional>

// The live preview of a source the desktop shares (the ScreenCast portal of a
// Wayland session): a stream restored from the source's token, never through
// the desktop's dialog, kept open while the preview shows that source, its
// newest picture at the preview's size. Made off the main thread; read from
// the main thread, written by the stream's thread.
class DesktopPreview {
public:
    // Restores `filter` (its token set) and starts a stream at the preview
    // size of what it shares. Blocks. None when the token no longer restores
    // without a dialog; throws PlatformError for other failures.
    static std::unique_ptr<DesktopPreview> restore(platform::ScreenService& screen, platform::ContentFilter filter,
                                                   QString source);
    ~DesktopPreview();
    DesktopPreview(const DesktopPreview&) = delete;
    DesktopPreview& operator=(const DesktopPreview&) = delete;

    const QString& source() const { return source_; }
    // The desktop's newest token for the source, given when it was restored.
    const QString& restoreToken() const { return filter_.restoreToken; }
    // The desktop ended the sharing (the window closed) or the stream broke.
    bool ended() const { return ended_; }
    // Main thread.
    std::optional<QImage> latest();

private:
    DesktopPreview(platform::ContentFilter filter, QString source);
    void keep(const platform::VideoFrame& frame);

    platform::ContentFilter filter_;
    QString source_;
    std::unique_ptr<platform::FrameStream> stream_;
    std::atomic<bool> ended_{false};
    mutable std::mutex mutex_;
    std::optional<QImage> latest_; // guarded by mutex_
    bool shown_ = false;           // main thread
};
