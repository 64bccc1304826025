#pragma once

#include "platform/screen/ScreenService.h"
#include "platform/screen/VideoFrame.h"

#include <QColor>
#include <QImage>
#include <QPoint>
#include <QString>

#include <chrono>
#include <cstdint>
#include <mutex>
#include <optional>
#include <vector>

// Helpers shared by the screen-capture integration tests.
namespace screentest {

// The window with this X id in a fresh snapshot of every window, shown or not.
std::optional<platform::WindowInfo> findWindow(platform::ScreenService& screen, uint32_t id);

// Waits until the window is listed and its on-screen flag is `onScreen`.
std::optional<platform::WindowInfo> waitForWindow(platform::ScreenService& screen, uint32_t id, bool onScreen,
                                                  std::chrono::milliseconds timeout = std::chrono::seconds(5));

// Whether `c` is within a small distance of `expected` in each channel.
bool near(QColor c, QColor expected, int tolerance = 24);

// How many pixels of the pointer's picture, drawn with its tip at `pointer`,
// are not the plain `backdrop` colour around it: 0 when no pointer is drawn.
int pointerPixels(const QImage& picture, QPoint pointer, QColor backdrop);

// The colour at a relative place (0..1, 0..1) of a BGRX frame.
QColor colorAt(const platform::VideoFrame& frame, double fx, double fy);
QColor colorAt(const QImage& image, double fx, double fy);

// Frames and stops of a stream, collected from the stream's thread.
class FrameLog {
public:
    platform::FrameStreamCallbacks callbacks();
    std::vector<platform::VideoFrame> frames() const;
    std::optional<QString> stopReason() const;
    size_t count() const;
    size_t completeCount() const;
    std::optional<platform::VideoFrame> lastComplete() const;

private:
    mutable std::mutex mutex_;
    std::vector<platform::VideoFrame> frames_;
    std::optional<QString> stop_;
};

} // namespace screentest
