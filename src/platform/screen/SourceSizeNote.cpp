/*
 * Builds the log texts for a captured source that changed; nothing is remembered here, so the
 * caller decides when a change is worth a line.
 */
#include "platform/screen/SourceSizeNote.h"

namespace platform {

QString sourceSizeNote(QSize before, QSize now, QSize frame)
{
    // Each arg() fills the lowest-numbered marker left, so the order of these calls must match the
    // text.
    return QString("screen: the screen changed from %1 x %2 to %3 x %4 pixels; recording goes on, fitted into the "
                   "movie's %5 x %6")
        .arg(before.width())
        .arg(before.height())
        .arg(now.width())
        .arg(now.height())
        .arg(frame.width())
        .arg(frame.height());
}

QString areaCutNote(const QRect& area, const QRect& visible)
{
    const QString areaText = QString("the area of %1 x %2 pixels at %3, %4")
                                 .arg(area.width())
                                 .arg(area.height())
                                 .arg(area.x())
                                 .arg(area.y());
    // The wording says "again", so it fits only after an earlier cut.
    if (visible == area)
        return "screen: the screen changed and holds all of " + areaText + " again; recording goes on";
    if (visible.isEmpty())
        return "screen: the screen changed and holds none of " + areaText + " now; recording goes on, black";
    // An 800 x 600 area at 1600, 0 on a 1920 x 1080 screen reports 320 x 600 pixels.
    return QString("screen: the screen changed and holds %1 x %2 pixels of %3 now; recording goes on, the rest "
                   "black")
        .arg(visible.width())
        .arg(visible.height())
        .arg(areaText);
}

} // namespace platform
