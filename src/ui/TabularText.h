#pragma once

#include <QFontMetrics>
#include <QRect>
#include <QString>

class QPainter;

// One line of text whose digits all take the room of the widest digit, so an
// elapsed time ("REC 1:11", "Stop · 1:59") keeps its width as it counts. Many
// desktop fonts have digits of different widths, and the Qt of our desktops
// cannot ask a font for its tabular digits, so the digits are placed here.
namespace TabularText {

// The width of `text` laid out that way.
int width(const QFontMetrics& metrics, const QString& text);

// Draws `text` at the left of `box`, centred vertically, in the painter's font
// and pen; each digit centred in its cell.
void draw(QPainter& painter, const QRect& box, const QString& text);

} // namespace TabularText
