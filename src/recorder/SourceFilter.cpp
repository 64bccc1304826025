/*
 * Maps a source id to its capture filter by testing the id's special forms before treating it as
 * an application, and tells whether an id names this program.
 */
#include "recorder/SourceFilter.h"

#include "capture/MakeFilter.h"
#include "platform/core/PlatformError.h"
#include "sources/SourceID.h"

#include <QCoreApplication>

namespace {
const QString kFallbackOwnName = QStringLiteral("Mervane");
} // namespace

FilterResult sourceFilter(const platform::Services& services, const QString& sourceID,
                          const std::optional<QRect>& area, const platform::ShareableContent& content)
{
    if (!services.screen)
        throw platform::PlatformError("Screen capture is not available");
    if (sourceID == SourceID::screen)
        return makeScreenFilter(content, *services.screen);
    if (sourceID == SourceID::area)
        return makeAreaFilter(area, content, *services.screen);
    if (const auto monitor = SourceID::monitorName(sourceID))
        return makeMonitorFilter(*monitor, content, *services.screen);
    // Whatever is left is an application id; `SourceID::window` yields a number only when the id
    // carries one, so an application chosen whole passes none.
    return makeWindowFilter(SourceID::app(sourceID), SourceID::window(sourceID), content, *services.screen);
}

std::optional<FilterResult> trySourceFilter(const platform::Services& services, const QString& sourceID,
                                            const std::optional<QRect>& area,
                                            const platform::ShareableContent& content)
{
    // Turns each std::exception into none, so the reason for the failure is dropped here.
    try {
        return sourceFilter(services, sourceID, area, content);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

bool isOwnSource(const QString& sourceID)
{
    if (SourceID::isScreenPart(sourceID))
        return false;
    // Our own windows carry the application name as their WM_CLASS class.
    QString own = QCoreApplication::applicationName();
    if (own.isEmpty())
        own = kFallbackOwnName;
    // Only the application part is compared, so one window of ours counts like the whole
    // application.
    return SourceID::app(sourceID) == own;
}
