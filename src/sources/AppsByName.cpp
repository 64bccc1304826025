/*
 * Asks the audio service for the playing applications while the calling coroutine is suspended.
 */
#include "sources/AppsByName.h"

#include "platform/audio/AudioDevices.h"
#include "platform/core/Background.h"
#include "platform/screen/ScreenService.h"

QCoro::Task<QStringList> appsByName(platform::Services services)
{
    const auto screen = services.screen;
    const auto audio = services.audio;
    QStringList names;
    // Both pointers are tested before use; when a test fails, the list stays empty.
    if (screen && audio && screen->desktopPicksWindows()) {
        auto query = [audio] { return audio->playingApplications(); };
        auto listing = platform::inBackground(query);
        names = co_await listing;
    }
    co_return names;
}
