#include "capture/MakeFilter.h"

#include "platform/core/RecError.h"

#include <QList>

#include <algorithm>

namespace {
// Narrower windows are palettes and toolbars rather than something to record.
constexpr double kMinWidthPoints = 200;

double atLeastOne(float pointPixelScale)
{
    return std::max(1.0, double(pointPixelScale));
}

// Points to pixels, truncated toward zero, then down to an even number (the
// encoder's chroma planes are half size).
int evenPixels(double points, double scale)
{
    return int(points * scale) / 2 * 2;
}
} // namespace

FilterResult makeScreenFilter(const platform::ShareableContent& content, platform::ScreenService& screen)
{
    if (content.displays.isEmpty())
        throw RecError("No display found");
    // The first display, excluding no windows: our own windows are part
    // of a screen recording.
    const platform::DisplayInfo& display = content.displays.first();
    FilterResult r;
    r.filter = screen.filterForDisplay(display);
    // Whole even pixel counts, as the encoder needs.
    const double scale = atLeastOne(r.filter.pointPixelScale);
    r.width = evenPixels(display.width, scale);
    r.height = evenPixels(display.height, scale);
    r.isWindow = false;
    return r;
}

FilterResult makeWindowFilter(const QString& app, std::optional<uint32_t> window,
                              const platform::ShareableContent& content, platform::ScreenService& screen)
{
    // Candidates: normal level, on screen, wide enough, owned by `app`
    // (exact, case-sensitive). No height limit and no policy test here.
    QList<const platform::WindowInfo*> candidates;
    for (const platform::WindowInfo& w : content.windows) {
        if (w.windowLayer == 0 && w.isOnScreen && w.frame.width() > kMinWidthPoints && w.owningApplication &&
            w.owningApplication->applicationName == app)
            candidates.append(&w);
    }

    // The numbered window, when it is a candidate.
    const platform::WindowInfo* target = nullptr;
    if (window) {
        const auto it = std::find_if(candidates.begin(), candidates.end(),
                                     [&](const platform::WindowInfo* w) { return w->windowID == *window; });
        if (it != candidates.end())
            target = *it;
    }

    // Otherwise the largest; among equal areas the first listed.
    if (!target) {
        // On a Wayland desktop a native window is in no snapshot: the user
        // picks it in the desktop's dialog when the take starts, which also
        // tells its size.
        if (candidates.isEmpty() && screen.desktopPicksWindows())
            return FilterResult{screen.filterForPickedWindow(), 0, 0, true};
        if (candidates.isEmpty())
            throw RecError("No open " + app + " window on screen. Open it (not minimized) and try again.",
                           platform::Phrase{QT_TRANSLATE_NOOP("Spoken", "I can't find a %1 window."), app});
        double best = -1;
        for (const platform::WindowInfo* w : candidates) {
            const double area = w->frame.width() * w->frame.height();
            if (area > best) {
                best = area;
                target = w;
            }
        }
    }

    // The window alone, whatever covers it.
    FilterResult r;
    r.filter = screen.filterForWindow(*target);
    const double scale = atLeastOne(r.filter.pointPixelScale);
    r.width = evenPixels(target->frame.width(), scale);
    r.height = evenPixels(target->frame.height(), scale);
    r.isWindow = true;
    return r;
}
