#pragma once

#include <QString>

namespace platform {

// The capture settings of a stream or a still.
struct StreamConfiguration {
    int width = 0; // pixels
    int height = 0;
    bool ignoreShadowsSingleWindow = false;
    // Pictures come at most this often; 0: as often as the stream can.
    double minimumFrameIntervalSeconds = 0;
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
