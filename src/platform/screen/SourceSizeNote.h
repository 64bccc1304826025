#pragma once

#include <QRect>
#include <QSize>
#include <QString>

namespace platform {

// The log line of a shared screen (or its stream) that changed size while it
// was captured: the take goes on, each picture fitted into the movie's frame.
QString sourceSizeNote(QSize before, QSize now, QSize frame);

// The log line of an area of the screen that a change of the screen cut (or
// gave back): the part of it still on the screen is recorded where it was, the
// rest is black.
QString areaCutNote(const QRect& area, const QRect& visible);

} // namespace platform
