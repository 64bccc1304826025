/*
 * Picks the displays worth offering as separate sources and turns sizes and source ids into words
 * for menus and speech. The functions that take an id test the two fixed ids first, then the
 * monitor form, and treat whatever is left as an application, so an unrecognised id still gets a
 * text.
 */
#include "sources/ScreenSources.h"

#include "sources/SourceID.h"

#include <QCoreApplication>

namespace ScreenSources {

namespace {
const QString kTimes = QStringLiteral("\u00d7");

QString sizeText(QSize size)
{
    return QString::number(size.width()) + kTimes + QString::number(size.height());
}
} // namespace

QList<MonitorSource> monitors(const platform::ShareableContent& content)
{
    QList<MonitorSource> result;
    // Counted before unnamed displays are dropped: two displays, one of them unnamed, still give a
    // list of one.
    if (content.displays.size() < 2)
        return result;
    for (const platform::DisplayInfo& d : content.displays)
        if (!d.name.isEmpty())
            result.append({d.name, d.pixelFrame.size()});
    return result;
}

QString monitorLabel(const MonitorSource& monitor)
{
    return monitor.name + " (" + sizeText(monitor.pixels) + ")";
}

QString areaLabel(QSize size)
{
    return QCoreApplication::translate("ScreenSources", "Area (%1)").arg(sizeText(size));
}

QString shortName(const QString& sourceID)
{
    if (sourceID == SourceID::screen)
        return QCoreApplication::translate("ScreenSources", "Screen");
    if (sourceID == SourceID::area)
        return QCoreApplication::translate("ScreenSources", "Area");
    // "screen#monitor:" with nothing after it is no monitor; it falls through and comes back whole
    // as an application name.
    if (const auto name = SourceID::monitorName(sourceID))
        return *name;
    return SourceID::app(sourceID);
}

platform::Phrase openingText(const QString& sourceID)
{
    using platform::Phrase;
    if (sourceID == SourceID::screen)
        return Phrase{QT_TRANSLATE_NOOP("Spoken", "Recording the entire screen.")};
    if (sourceID == SourceID::area)
        return Phrase{QT_TRANSLATE_NOOP("Spoken", "Recording an area of the screen.")};
    if (const auto name = SourceID::monitorName(sourceID))
        return Phrase{QT_TRANSLATE_NOOP("Spoken", "Recording the monitor %1."), *name};
    // Only application ids get here, so shortName drops any window part: "Editor#win:42" is spoken
    // as "Editor".
    return Phrase{QT_TRANSLATE_NOOP("Spoken", "Recording %1."), shortName(sourceID)};
}

} // namespace ScreenSources
