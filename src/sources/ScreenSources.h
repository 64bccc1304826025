#pragma once

#include "platform/core/Phrase.h"
#include "platform/screen/ShareableContent.h"

#include <QList>
#include <QSize>
#include <QString>

// One monitor a take can record on its own.
struct MonitorSource {
    QString name;  // the monitor's own ("DP-1")
    QSize pixels;
    friend bool operator==(const MonitorSource&, const MonitorSource&) = default;
};

// The parts of the screen offered besides "Entire Screen", and the words for
// each kind of source. Pure functions; any thread.
namespace ScreenSources {

// Every named monitor of the snapshot, in its order, when it lists more than
// one; none otherwise, as one monitor is the entire screen.
QList<MonitorSource> monitors(const platform::ShareableContent& content);

// "DP-1 (2560×1440)".
QString monitorLabel(const MonitorSource& monitor);
// "Area (1280×720)".
QString areaLabel(QSize size);

// The name a take of `sourceID` is shown by while it records: "Screen", the
// monitor's name, "Area", or the application's name.
QString shortName(const QString& sourceID);
// What is said when a take of `sourceID` begins, in the catalogue's English.
platform::Phrase openingText(const QString& sourceID);

} // namespace ScreenSources
