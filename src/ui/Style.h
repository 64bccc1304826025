#pragma once

#include "ui/ViewLook.h"

#include <QColor>
#include <QFont>
#include <QPalette>

// How the main window's named colours and fonts become Qt ones. Sizes are
// logical pixels (the layout's points); fonts are sized in pixels for the same reason.
namespace Style {

// primary and secondary follow the palette's text colour; the others are fixed.
QColor color(Tone tone, const QPalette& palette, double opacity = 1.0);

// The system font at `pixels`, with a weight. Texts that count time draw their
// digits with TabularText, since not every system font has digits of one width.
QFont font(int pixels, QFont::Weight weight = QFont::Normal);

} // namespace Style
