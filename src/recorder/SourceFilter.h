#pragma once

#include "capture/FilterResult.h"
#include "platform/Services.h"
#include "platform/screen/ShareableContent.h"

#include <QRect>
#include <QString>

#include <optional>

// The filter and picture size for the source `sourceID` over a snapshot just
// taken. Throws RecError (no display, no suitable window), or PlatformError
// when there is no screen-capture service at all. Main thread.
// `area` is the remembered area of the screen, for the source that records it.
FilterResult sourceFilter(const platform::Services& services, const QString& sourceID,
                          const std::optional<QRect>& area, const platform::ShareableContent& content);

// The same, none when the source cannot be captured now.
std::optional<FilterResult> trySourceFilter(const platform::Services& services, const QString& sourceID,
                                            const std::optional<QRect>& area,
                                            const platform::ShareableContent& content);

// The source is one of this program's own windows.
bool isOwnSource(const QString& sourceID);
