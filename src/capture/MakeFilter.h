#pragma once

#include "capture/FilterResult.h"
#include "platform/screen/ScreenService.h"

#include <QString>

#include <cstdint>
#include <optional>

// Turning a chosen source into a filter over a snapshot the caller has just
// taken. Both only read the snapshot (the service only makes the filter
// value) and run on the main thread. The caller decodes the source identifier.

// The entire screen: the snapshot's first display. Throws RecError "No display found".
FilterResult makeScreenFilter(const platform::ShareableContent& content, platform::ScreenService& screen);

// One window of `app`: window number `window` when it is still a suitable
// window of `app`, otherwise the largest suitable one. Throws RecError when
// `app` has no suitable window, unless the desktop lets the user pick one
// (then a filter still to be bound, of size 0 x 0).
FilterResult makeWindowFilter(const QString& app, std::optional<uint32_t> window,
                              const platform::ShareableContent& content, platform::ScreenService& screen);
