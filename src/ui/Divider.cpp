/*
 * Paints a line one pixel high from the indent to the right edge.
 */
#include "ui/Divider.h"

#include "ui/Style.h"

#include <QPainter>

namespace {
constexpr double kLineOpacity = 0.1; // the usual separator: the text colour, lightly
}

Divider::Divider(int indent, QWidget* parent) : QWidget(parent), indent_(indent)
{
    setFixedHeight(1);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void Divider::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    // With indent 12 and width 300, the line is 288 wide and covers x 12 to 299.
    p.fillRect(QRect(indent_, 0, width() - indent_, 1), Style::color(Tone::primary, palette(), kLineOpacity));
}
