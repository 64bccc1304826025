#include "capture/MakeFilter.h"

#include "platform/core/RecError.h"
#include "platform/screen/ScreenArea.h"

#include <QCoreApplication>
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

// Every display at once: the screen's whole rectangle, at the first's scale.
platform::DisplayInfo everyDisplay(const platform::ShareableContent& content)
{
    platform::DisplayInfo all = content.displays.first();
    all.displayID = platform::ContentFilter::kEveryDisplay;
    all.name.clear();
    for (const platform::DisplayInfo& d : content.displays)
        all.pixelFrame = all.pixelFrame.united(d.pixelFrame);
    const double scale = atLeastOne(float(all.pixelScale));
    all.width = int(all.pixelFrame.width() / scale);
    all.height = int(all.pixelFrame.height() / scale);
    return all;
}

void requireDisplays(const platform::ShareableContent& content)
{
    if (content.displays.isEmpty())
        throw RecError(QCoreApplication::translate("MakeFilter", "No display found"));
}

FilterResult displayResult(const platform::DisplayInfo& display, platform::ScreenService& screen)
{
    FilterResult r;
    r.filter = screen.filterForDisplay(display);
    // Whole even pixel counts, as the encoder needs.
    const double scale = atLeastOne(r.filter.pointPixelScale);
    r.width = evenPixels(display.width, scale);
    r.height = evenPixels(display.height, scale);
    r.isWindow = false;
    return r;
}

// What of the area the screen holds, with even sides: the picture's size.
void clipArea(FilterResult& result, const QRect& screen)
{
    const QRect visible = platform::cutArea(result.filter.area, screen).visible;
    const QSize even = platform::evenPictureSize(visible.size());
    if (even.isEmpty())
        throw RecError(QCoreApplication::translate("MakeFilter", "The area of the screen is no longer on the screen. "
                                                               "Choose Area of the Screen\u2026 again."),
                       platform::Phrase{QT_TRANSLATE_NOOP("Spoken", "The area of the screen is not on the screen.")});
    result.filter.area = QRect(visible.topLeft(), even);
    result.width = even.width();
    result.height = even.height();
}
} // namespace

FilterResult makeScreenFilter(const platform::ShareableContent& content, platform::ScreenService& screen)
{
    requireDisplays(content);
    // The first display (the primary monitor first), excluding no windows:
    // our own windows are part of a screen recording. Each other monitor is a
    // source of its own.
    return displayResult(content.displays.first(), screen);
}

FilterResult makeMonitorFilter(const QString& name, const platform::ShareableContent& content,
                               platform::ScreenService& screen)
{
    for (const platform::DisplayInfo& d : content.displays)
        if (d.name == name)
            return displayResult(d, screen);
    throw RecError(QCoreApplication::translate("MakeFilter", "The monitor %1 is not connected. Connect it, or choose "
                                                           "another source, then try again.")
                       .arg(name),
                   platform::Phrase{QT_TRANSLATE_NOOP("Spoken", "I can't find the monitor %1."), name});
}

FilterResult makeAreaFilter(const std::optional<QRect>& area, const platform::ShareableContent& content,
                            platform::ScreenService& screen)
{
    if (!area)
        throw RecError(QCoreApplication::translate("MakeFilter", "No area of the screen is chosen. Choose Area of the "
                                                               "Screen\u2026 and drag over what to record."),
                       platform::Phrase{QT_TRANSLATE_NOOP("Spoken", "No area of the screen is chosen.")});
    requireDisplays(content);
    FilterResult r = displayResult(everyDisplay(content), screen);
    r.filter.area = *area;
    clipArea(r, everyDisplay(content).pixelFrame);
    return r;
}

void clipAreaToShared(FilterResult& result, QSize shared)
{
    clipArea(result, QRect(QPoint(0, 0), shared));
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
            throw RecError(QCoreApplication::translate("MakeFilter", "No open %1 window on screen. Open it (not "
                                                                   "minimized) and try again.")
                               .arg(app),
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
