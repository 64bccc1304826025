#pragma once

#include "ui/StatusButtonLook.h"

#include <QColor>
#include <QIcon>

// The tray icon for a look: our own drawing, in red while recording, else in
// the application's text colour. The panel's own colour is not known to us (a
// dark top bar often sits beside a light application theme), so the glyph is
// ringed by a halo of the opposite lightness: one of the two stands out on
// any panel. Main thread only.
QIcon trayIcon(const StatusButtonLook& look, const QColor& textColor);
