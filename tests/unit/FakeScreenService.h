#pragma once

#include "platform/core/PlatformError.h"
#include "platform/screen/ScreenAccessError.h"
#include "platform/screen/ScreenService.h"

#include <QColor>
#include <QImage>
#include <QMetaObject>
#include <QPointer>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

// A screen-capture service that serves a made-up snapshot, for rule tests.
// The snapshot may be asked for from a worker thread, hence the lock.
class FakeScreenService : public platform::ScreenService {
public:
    std::atomic<bool> permitted{true};
    std::atomic<bool> failSnapshot{false};
    std::atomic<int> snapshots{0};
    float windowScale = 1;     // pointPixelScale of window filters
    bool desktopPicks = false; // as on a Wayland desktop with its portal
    // Stills of this one colour at the size asked; none: stills fail.
    std::optional<QColor> stillColor;
    // Why binding a source the desktop picks fails, as a portal would say.
    std::optional<platform::ScreenAccessError::Reason> bindFailure;
    // Makes the frame streams, for a test that plays the stream's part; unset,
    // making one fails. Set before the first stream is asked for.
    std::function<std::unique_ptr<platform::FrameStream>(const platform::StreamConfiguration&,
                                                         platform::FrameStreamCallbacks)>
        makeStream;

    void setContent(platform::ShareableContent c)
    {
        std::lock_guard lock(mutex_);
        content_ = std::move(c);
    }
    // The (excludeDesktopWindows, onScreenWindowsOnly) of the last snapshot.
    std::optional<std::pair<bool, bool>> lastRequest()
    {
        std::lock_guard lock(mutex_);
        return lastRequest_;
    }
    // Tells every observer that applications came or went, as the real
    // service does: queued to the observer's context, dropped once it is gone.
    void fireApplicationsChanged()
    {
        for (auto& [context, handler] : observers_)
            if (context)
                QMetaObject::invokeMethod(context, handler, Qt::QueuedConnection);
    }

    bool preflightAccess() override { return permitted; }
    bool desktopPicksMonitors() const override { return desktopPicks; }
    platform::ShareableContent shareableContent(bool excludeDesktopWindows, bool onScreenWindowsOnly) override
    {
        std::lock_guard lock(mutex_);
        ++snapshots;
        lastRequest_ = {excludeDesktopWindows, onScreenWindowsOnly};
        if (failSnapshot)
            throw platform::PlatformError("snapshot failed");
        return content_;
    }
    platform::ContentFilter filterForDisplay(const platform::DisplayInfo& display) override
    {
        platform::ContentFilter f;
        f.kind = platform::ContentFilter::Kind::display;
        f.displayID = display.displayID;
        f.displayPixelFrame = display.pixelFrame;
        f.pointPixelScale = float(display.pixelScale);
        return f;
    }
    platform::ContentFilter filterForWindow(const platform::WindowInfo& window) override
    {
        platform::ContentFilter f;
        f.kind = platform::ContentFilter::Kind::window;
        f.windowID = window.windowID;
        f.pointPixelScale = windowScale;
        return f;
    }
    bool desktopPicksWindows() const override { return desktopPicks; }
    platform::ContentFilter filterForPickedWindow() override
    {
        platform::ContentFilter f;
        f.kind = platform::ContentFilter::Kind::window;
        f.chosenByDesktop = true;
        return f;
    }
    QSize bindSource(platform::ContentFilter& filter) override
    {
        if (bindFailure)
            throw platform::ScreenAccessError(*bindFailure, "the portal said no");
        return ScreenService::bindSource(filter);
    }
    QImage captureImage(const platform::ContentFilter&, const platform::StreamConfiguration& config) override
    {
        if (stillColor)
            return filledStill(config, *stillColor);
        throw platform::PlatformError("no stills here");
    }
    std::unique_ptr<platform::FrameStream> makeFrameStream(const platform::ContentFilter&,
                                                           const platform::StreamConfiguration& config,
                                                           platform::FrameStreamCallbacks callbacks) override
    {
        if (!makeStream)
            throw platform::PlatformError("no streams here");
        return makeStream(config, std::move(callbacks));
    }
    void onApplicationsChanged(QObject* context, std::function<void()> handler) override
    {
        observers_.emplace_back(context, std::move(handler));
    }

private:
    static QImage filledStill(const platform::StreamConfiguration& config, const QColor& color)
    {
        QImage image(config.width, config.height, QImage::Format_RGB32);
        image.fill(color);
        return image;
    }

    std::mutex mutex_;
    platform::ShareableContent content_;
    std::optional<std::pair<bool, bool>> lastRequest_;
    std::vector<std::pair<QPointer<QObject>, std::function<void()>>> observers_;
};

// A made-up window: normal level, on screen, of a regular application.
inline platform::WindowInfo fakeWindow(uint32_t id, const QString& app, double width, double height,
                                       std::optional<QString> title = std::nullopt)
{
    platform::WindowInfo w;
    w.windowID = id;
    w.frame = QRectF(10, 10, width, height);
    w.title = std::move(title);
    w.windowLayer = 0;
    w.isOnScreen = true;
    if (!app.isNull())
        w.owningApplication = platform::RunningApplication{app, 1000 + qint64(id), platform::ActivationPolicy::regular};
    return w;
}

inline platform::DisplayInfo fakeDisplay(int width, int height, double scale, uint32_t id = 1)
{
    platform::DisplayInfo d;
    d.displayID = id;
    d.width = width;
    d.height = height;
    d.pixelScale = scale;
    d.pixelFrame = QRect(0, 0, int(width * scale), int(height * scale));
    return d;
}
