#include "platform/Services.h"

#include "platform/audio/AudioDevices.h"
#include "platform/audio/PulseAudioCapture.h"
#include "platform/audio/LidReader.h"
#include "platform/audio/PulseAudioDevices.h"
#include "platform/desktop/Desktop.h"
#include "platform/screen/ScreenService.h"
#include "platform/screen/x11/X11ScreenService.h"
#include "platform/screen/portal/PortalScreenService.h"
#include "platform/speech/EspeakEngine.h"

#include <QtGlobal>

namespace platform {

namespace {
// A Wayland session shows an X11 client nothing but its own windows (the root
// window reads back black): there the portal shares displays and native
// windows, and the X11 service, when XWayland runs, the X11 clients' windows.
std::shared_ptr<ScreenService> screenService()
{
    const bool wayland =
        qEnvironmentVariable("XDG_SESSION_TYPE") == "wayland" || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
    if (!wayland)
        return std::make_shared<X11ScreenService>();
    std::shared_ptr<ScreenService> x11;
    if (!qEnvironmentVariableIsEmpty("DISPLAY"))
        x11 = std::make_shared<X11ScreenService>();
    return std::make_shared<PortalScreenService>(std::move(x11));
}
} // namespace

Services linuxServices()
{
    Services s;
    s.desktop = std::make_shared<LinuxDesktop>();
    s.screen = screenService();
    s.audio = std::make_shared<PulseAudioDevices>();
    s.lid = std::make_shared<LinuxLidReader>();
    s.speech = std::make_shared<speech::EspeakEngine>();
    s.audioCapture = std::make_shared<PulseAudioCapture>();
    return s;
}

} // namespace platform
