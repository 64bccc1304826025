#include "platform/screen/SourceSizeNote.h"

namespace platform {

QString sourceSizeNote(QSize before, QSize now, QSize frame)
{
    return QString("screen: the screen changed from %1 x %2 to %3 x %4 pixels; recording goes on, fitted into the "
                   "movie's %5 x %6")
        .arg(before.width())
        .arg(before.height())
        .arg(now.width())
        .arg(now.height())
        .arg(frame.width())
        .arg(frame.height());
}

} // namespace platform
