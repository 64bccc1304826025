#pragma once

#include "capture/FilterResult.h"
#include "platform/screen/ScreenService.h"

#include <QRect>
#include <QSize>
#include <QString>

#include <cstdint>
#include <optional>

// Turning a chosen source into a filter over a snapshot the caller has just
// taken. Both only read the snapshot (the service only makes the filter
// value) and run on the main thread. The caller decodes the source identifier.

// The entire screen: the snapshot's one display, or every display at once
// when it lists several (the screen as a whole, followed when it changes
// size). Throws RecError "No display found".
FilterResult makeScreenFilter(const platform::ShareableContent& content, platform::ScreenService& screen);

// The monitor of that name alone. Throws RecError when the snapshot has none
// of that name (unplugged, or renamed).
FilterResult makeMonitorFilter(const QString& name, const platform::ShareableContent& content,
                               platform::ScreenService& screen);

// The rectangle `area` of the screen (in screen pixels), clipped to the
// snapshot's screen and rounded down to even sides; the picture is its size.
// Throws RecError when no area was chosen or none of it is on the screen.
FilterResult makeAreaFilter(const std::optional<QRect>& area, const platform::ShareableContent& content,
                            platform::ScreenService& screen);

// Clips an area filter again to what the desktop shares, once bound (the
// portal tells the shared monitor's size only then). Throws RecError when
// none of the area is left.
void clipAreaToShared(FilterResult& result, QSize shared);

// One window of `app`: window number `window` when it is still a suitable
// window of `app`, otherwise the largest suitable one. Throws RecError when
// `app` has no suitable window, unless the desktop lets the user pick one
// (then a filter still to be bound, of size 0 x 0).
FilterResult makeWindowFilter(const QString& app, std::optional<uint32_t> window,
                              const platform::ShareableContent& content, platform::ScreenService& screen);
