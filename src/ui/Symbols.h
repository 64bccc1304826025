#pragma once

#include <QColor>
#include <QIcon>
#include <QPixmap>
#include <QString>

// The symbol images of the interface, named as the views name them
// ("record.circle", "mic", ...). Each comes from the desktop's icon theme when
// it has a fitting freedesktop icon, else from the drawings shipped in the
// program's resources. Main thread only (icons and pixmaps are GUI objects).
namespace Symbols {

// The freedesktop icon name a symbol maps to ("" when there is none).
QString themeName(const QString& symbol);

// The symbol as an icon: the theme's, else our drawing.
QIcon icon(const QString& symbol);

// The symbol's shape filled with one colour (its own colours are ignored),
// `size` logical pixels square, at the given device pixel ratio.
QPixmap pixmap(const QString& symbol, int size, const QColor& tint, qreal devicePixelRatio = 1.0);

// Our own drawing of a symbol, never the theme's (for places that must look
// the same on every desktop, like the tray).
QIcon bundled(const QString& symbol);

// The program's own icon.
QIcon appIcon();

} // namespace Symbols
