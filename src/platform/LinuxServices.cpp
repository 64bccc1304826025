#include "platform/Services.h"

#include "platform/audio/AudioDevices.h"
#include "platform/audio/PulseAudioCapture.h"
#include "platform/audio/LidReader.h"
#include "platform/audio/PulseAudioDevices.h"
#include "platform/desktop/Desktop.h"
#include "platform/screen/ScreenService.h"
#include "platform/screen/X11ScreenService.h"
#include "platform/speech/EspeakEngine.h"

namespace platform {

Services linuxServices()
{
    Services s;
    s.desktop = std::make_shared<LinuxDesktop>();
    s.screen = std::make_shared<X11ScreenService>();
    s.audio = std::make_shared<PulseAudioDevices>();
    s.lid = std::make_shared<LinuxLidReader>();
    s.speech = std::make_shared<speech::EspeakEngine>();
    s.audioCapture = std::make_shared<PulseAudioCapture>();
    return s;
}

} // namespace platform
