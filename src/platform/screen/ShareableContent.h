#pragma once

#include <QList>
#include <QRect>
#include <QRectF>
#include <QString>

#include <cstdint>
#include <optional>

namespace platform {

// Whether an application shows in a task bar: regular when it has a normal
// window that does not skip the taskbar, accessory otherwise.
enum class ActivationPolicy { regular = 0, accessory = 1, prohibited = 2 };

struct RunningApplication {
    QString applicationName; // WM_CLASS class
    qint64 processID = 0;    // _NET_WM_PID; 0 when the client does not say
    ActivationPolicy activationPolicy = ActivationPolicy::regular;
};

struct DisplayInfo {
    uint32_t displayID = 0;
    QRect pixelFrame;      // in root-window pixels
    double pixelScale = 1; // pixels per point (Xft.dpi / 96, at least 1)
    int width = 0;         // points
    int height = 0;        // points
};

struct WindowInfo {
    uint32_t windowID = 0;
    QRectF frame;                  // points, root coordinates, decoration included
    std::optional<QString> title;  // _NET_WM_NAME, else WM_NAME
    int windowLayer = 0;           // 0 for normal windows
    bool isOnScreen = false;       // viewable, not hidden, on the current desktop
    std::optional<RunningApplication> owningApplication;
};

// A snapshot of what can be captured: displays with the primary (or the one at
// (0, 0)) first, windows front to back.
struct ShareableContent {
    QList<DisplayInfo> displays;
    QList<WindowInfo> windows;
};

// What to capture: one display or one window.
struct ContentFilter {
    enum class Kind { display, window };
    Kind kind = Kind::display;
    uint32_t displayID = 0;
    QRect displayPixelFrame; // for a display filter
    uint32_t windowID = 0;   // for a window filter
    float pointPixelScale = 1;
};

// The capture settings of a stream or a still.
struct StreamConfiguration {
    int width = 0; // pixels
    int height = 0;
    bool ignoreShadowsSingleWindow = false;
    double minimumFrameIntervalSeconds = 1.0 / 30;
    bool showsCursor = true;
    int queueDepth = 8;
    bool capturesAudio = true;
    bool excludesCurrentProcessAudio = true;
    int sampleRate = 48000;
    int channelCount = 2;
    bool captureMicrophone = false;
    QString microphoneCaptureDeviceID;
    // The process whose playback is "the application's sound" of a window
    // capture; 0 for a display capture (all playback but ours).
    qint64 audioProcessID = 0;
    // A window capture whose window does not say its process: its playback is
    // found by the application's name instead (WM_CLASS class; empty when
    // unknown, and then no application sound is captured).
    bool audioOfOneApplication = false;
    QString audioApplicationName;
};

} // namespace platform
