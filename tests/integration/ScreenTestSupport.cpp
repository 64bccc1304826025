/*
 * Looks up windows, samples colours and logs stream frames for tests that capture the screen. The
 * window wait polls one fresh snapshot after another, and the colour helpers turn relative places
 * into pixels. The frame log hands out callbacks that append under a mutex, and its readers take
 * the same mutex and return copies, so a test can look while the stream still runs.
 */
#include "integration/ScreenTestSupport.h"

#include "support/TestEnvironment.h"

#include <cstdlib>

namespace screentest {

std::optional<platform::WindowInfo> findWindow(platform::ScreenService& screen, uint32_t id)
{
    for (const platform::WindowInfo& w : screen.shareableContent(false, false).windows)
        if (w.windowID == id)
            return w;
    return std::nullopt;
}

std::optional<platform::WindowInfo> waitForWindow(platform::ScreenService& screen, uint32_t id, bool onScreen,
                                                  std::chrono::milliseconds timeout)
{
    std::optional<platform::WindowInfo> found;
    testenv::waitUntil(
        [&] {
            found = findWindow(screen, id);
            return found && found->isOnScreen == onScreen;
        },
        timeout);
    // After a timeout `found` may still hold the window with the other flag, so the condition is
    // tested again and such a window is not returned.
    return found && found->isOnScreen == onScreen ? found : std::nullopt;
}

bool near(QColor c, QColor expected, int tolerance)
{
    return std::abs(c.red() - expected.red()) <= tolerance && std::abs(c.green() - expected.green()) <= tolerance &&
           std::abs(c.blue() - expected.blue()) <= tolerance;
}

int pointerPixels(const QImage& picture, QPoint pointer, QColor backdrop)
{
    // The pointer lies within 16 pixels right of and below its tip; the 4 on
    // the other sides catch its outline.
    constexpr int kBeforeTipPixels = 4;
    constexpr int kAfterTipPixels = 16;
    constexpr int kTolerance = 40;
    int differing = 0;
    // Both ends are included, so the square is 21 by 21 and the result at most 441. It must lie
    // inside the picture, as pixelColor needs valid coordinates.
    for (int y = pointer.y() - kBeforeTipPixels; y <= pointer.y() + kAfterTipPixels; ++y)
        for (int x = pointer.x() - kBeforeTipPixels; x <= pointer.x() + kAfterTipPixels; ++x)
            differing += !near(picture.pixelColor(x, y), backdrop, kTolerance);
    return differing;
}

QColor colorAt(const platform::VideoFrame& frame, double fx, double fy)
{
    if (!frame.pixels)
        return {};
    // Clamped because a place of 1.0 falls one past the end: with a width of 640, 0.5 gives column
    // 320 and 1.0 gives 640, cut to 639.
    const int x = std::min(frame.width - 1, int(fx * frame.width));
    const int y = std::min(frame.height - 1, int(fy * frame.height));
    const uint8_t* p = frame.pixels->data() + size_t(y) * size_t(frame.bytesPerLine) + size_t(x) * 4;
    return QColor(p[2], p[1], p[0]);
}

QColor colorAt(const QImage& image, double fx, double fy)
{
    const int x = std::min(image.width() - 1, int(fx * image.width()));
    const int y = std::min(image.height() - 1, int(fy * image.height()));
    return image.pixelColor(x, y);
}

platform::FrameStreamCallbacks FrameLog::callbacks()
{
    platform::FrameStreamCallbacks cb;
    // Both callbacks hold a bare `this`, so the log must outlive the stream that calls them.
    cb.onFrame = [this](platform::VideoFrame f) {
        std::lock_guard lock(mutex_);
        // Only the newest picture is kept, so a long stream holds little memory.
        if (f.pixels)
            for (auto& earlier : frames_)
                earlier.pixels.reset();
        // A frame without pixels is added too, and leaves the last picture in place.
        frames_.push_back(std::move(f));
    };
    cb.onUnexpectedStop = [this](const QString& reason) {
        std::lock_guard lock(mutex_);
        stop_ = reason;
    };
    return cb;
}

std::vector<platform::VideoFrame> FrameLog::frames() const
{
    std::lock_guard lock(mutex_);
    return frames_;
}

std::optional<QString> FrameLog::stopReason() const
{
    std::lock_guard lock(mutex_);
    return stop_;
}

size_t FrameLog::count() const
{
    std::lock_guard lock(mutex_);
    return frames_.size();
}

size_t FrameLog::completeCount() const
{
    std::lock_guard lock(mutex_);
    size_t n = 0;
    for (const auto& f : frames_)
        n += f.status == platform::FrameStatus::complete;
    return n;
}

// The result has lost its pixels if a later frame of another status brought its own.
std::optional<platform::VideoFrame> FrameLog::lastComplete() const
{
    std::lock_guard lock(mutex_);
    for (auto it = frames_.rbegin(); it != frames_.rend(); ++it)
        if (it->status == platform::FrameStatus::complete)
            return *it;
    return std::nullopt;
}

} // namespace screentest
