#pragma once

#include <QSize>
#include <QString>

namespace platform {

// The log line of a shared screen (or its stream) that changed size while it
// was captured: the take goes on, each picture fitted into the movie's frame.
QString sourceSizeNote(QSize before, QSize now, QSize frame);

} // namespace platform
