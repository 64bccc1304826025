/*
 * Measures the desktop and then, where allowed, captures it in one background job that the
 * coroutine awaits, so a failed capture still leaves the rectangle usable.
 */
#include "recorder/ScreenStill.h"

#include "capture/MakeFilter.h"
#include "platform/core/Background.h"
#include "platform/core/Log.h"
#include "platform/screen/ScreenService.h"

QCoro::Task<std::optional<ScreenStill>> takeScreenStill(platform::Services services)
{
    const std::shared_ptr<platform::ScreenService> screen = services.screen;
    if (!screen)
        co_return std::nullopt;
    // Holds its own shared pointer, so the service stays alive while the worker runs.
    auto take = [screen]() -> std::optional<ScreenStill> {
        try {
            const platform::ShareableContent content = screen->shareableContent(false, true);
            if (content.displays.isEmpty())
                return std::nullopt;
            ScreenStill still;
            // The first union starts from a null rectangle, which adds nothing: displays of
            // 1920x1080 at (0,0) and 1280x1024 at (1920,0) give 3200x1080.
            for (const platform::DisplayInfo& d : content.displays)
                still.screen = still.screen.united(d.pixelFrame);
            const FilterResult whole = makeScreenFilter(content, *screen);
            // Returning before any capture leaves `picture` empty but the rectangle filled.
            if (whole.filter.chosenByDesktop)
                return still;
            platform::StreamConfiguration config;
            config.width = still.screen.width();
            config.height = still.screen.height();
            // The pointer would be frozen into the picture where it no longer is.
            config.showsCursor = false;
            // Caught here rather than below, where returning none would lose the rectangle too.
            try {
                still.picture = screen->captureImage(whole.filter, config);
            } catch (const std::exception& e) {
                // The area can still be dragged over the live desktop.
                Log::write(QString("area: no still of the screen: ") + e.what());
            }
            return still;
        } catch (const std::exception& e) {
            Log::write(QString("area: no still of the screen: ") + e.what());
            return std::nullopt;
        }
    };
    auto taking = platform::inBackground(take);
    co_return co_await taking;
}
