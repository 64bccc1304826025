#pragma once

#include "recorder/TakeState.h"

#include <QString>

// The tray icon's look for a recorder state. A tray shows no text beside the
// icon, so the title is kept here and shown in the tooltip.
struct StatusButtonLook {
    QString symbol;       // "record.circle", "record.circle.fill", "pause.fill", "ellipsis.circle"
    bool tintRed = false; // drawn in the desktop's red (otherwise in the panel's text colour)
    QString title;        // " Recording ChatGPT… 1:05" while recording, else empty
    QString toolTip;
    bool monospacedDigits = false; // the title's font while recording

    // A paused take records still, but the icon and words say it is paused.
    static StatusButtonLook forState(TakeState state, const QString& shortName, double elapsed, bool paused = false);

    // The tooltip the tray shows: the title, when there is one, above the tooltip.
    QString trayToolTip() const;
};
