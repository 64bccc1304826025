#include "platform/Services.h"

#include "platform/audio/AudioDevices.h"
#include "platform/audio/PulseAudioCapture.h"
#include "platform/audio/LinuxLidReader.h"
#include "platform/audio/PulseAudioDevices.h"
#include "platform/desktop/Desktop.h"
#include "platform/desktop/Notifications.h"
#include "platform/desktop/PortalGlobalShortcuts.h"
#include "platform/screen/ScreenService.h"
#include "platform/screen/x11/X11GlobalShortcuts.h"
#include "platform/screen/x11/X11ScreenService.h"
#include "platform/screen/portal/PortalScreenService.h"
#include "platform/speech/EspeakEngine.h"

#include <QtGlobal>

namespace platform {

namespace {
// A Wayland session shows an X11 client nothing but its own windows (the root
// window reads back black): there the portal shares displays and native
// windows, and the X11 service, when XWayland runs, the X11 clients' windows.
bool waylandSession()
{
    return qEnvironmentVariable("XDG_SESSION_TYPE") == "wayland" || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
}

std::shared_ptr<ScreenService> screenService()
{
    const bool wayland = waylandSession();
    if (!wayland)
        return std::make_shared<X11ScreenService>();
    std::shared_ptr<ScreenService> x11;
    if (!qEnvironmentVariableIsEmpty("DISPLAY"))
        x11 = std::make_shared<X11ScreenService>();
    return std::make_shared<PortalScreenService>(std::move(x11));
}
// On Wayland an X11 client's key grabs see only keys pressed in XWayland
// windows: there the desktop's portal is the way.
std::shared_ptr<GlobalShortcuts> globalShortcuts()
{
    if (waylandSession())
        return std::make_shared<PortalGlobalShortcuts>();
    try {
        return std::make_shared<X11GlobalShortcuts>();
    } catch (const std::exception&) {
        return nullptr; // no display: nothing to press keys on
    }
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
    s.notifications = std::make_shared<DBusNotifications>();
    s.shortcuts = globalShortcuts();
    return s;
}

} // namespace platform
