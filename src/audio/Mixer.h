#pragma once

#include <QList>
#include <QString>

#include <qcoro/qcorotask.h>

// Builds the finished movie from a raw take and the announcement files.
namespace Mixer {

// An announcement audio file and where it starts, in seconds from the raw movie's time zero.
struct Extra {
    QString url;
    double at = 0;
};

// Writes the final movie at `to`; runs off the main thread while the caller
// awaits it. Throws RecError or platform::PlatformError.
QCoro::Task<> mix(QString raw, QString to, QList<Extra> extras);

} // namespace Mixer
