#pragma once

#include <memory>

namespace platform {

class AudioCaptureService;
class AudioDevices;
class Desktop;
class GlobalShortcuts;
class LidReader;
class Notifications;
class ScreenService;
class SpeechEngine;

// The platform services the program runs on, chosen once at start-up. Tests
// hand the Recorder fakes of any of them.
struct Services {
    std::shared_ptr<Desktop> desktop;
    std::shared_ptr<ScreenService> screen;
    std::shared_ptr<AudioDevices> audio;
    std::shared_ptr<LidReader> lid;
    std::shared_ptr<SpeechEngine> speech;
    std::shared_ptr<AudioCaptureService> audioCapture; // the sound of a take
    std::shared_ptr<Notifications> notifications;
    std::shared_ptr<GlobalShortcuts> shortcuts; // none when the display cannot be opened
};

// The real services of a Linux desktop (X11, or Wayland through its portal) with
// PulseAudio (or pipewire-pulse) and espeak-ng.
Services linuxServices();

} // namespace platform
