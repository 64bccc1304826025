/*
 * Draws the state pill from a stored PillLook: setLook keeps the look and asks for a repaint,
 * sizeHint measures its text, and paintEvent uses one tone for both the capsule and the dot, the
 * capsule at fillOpacity.
 */
#include "ui/StatusPill.h"

#include "ui/Style.h"
#include "ui/TabularText.h"

#include <QPainter>
#include <QPainterPath>

namespace {
constexpr int kDot = 7;
constexpr int kSpacing = 5;
constexpr int kPadX = 9;
constexpr int kPadY = 4;
constexpr int kFontPixels = 11;
} // namespace

StatusPill::StatusPill(QWidget* parent) : QWidget(parent)
{
    setFont(Style::font(kFontPixels, QFont::DemiBold));
    // Keeps the layout from stretching the pill beyond its sizeHint.
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void StatusPill::setLook(const PillLook& look)
{
    // Compared before look_ is overwritten. A new text changes the width, so the layout must ask
    // for the size again; a new colour just needs a repaint.
    const bool resized = look.text != look_.text;
    look_ = look;
    if (resized)
        updateGeometry();
    update();
}

QSize StatusPill::sizeHint() const
{
    const QFontMetrics fm = fontMetrics();
    return {kPadX * 2 + kDot + kSpacing + TabularText::width(fm, look_.text), kPadY * 2 + std::max(fm.height(), kDot)};
}

void StatusPill::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor pillColor = Style::color(look_.dot, palette());
    QPainterPath capsule;
    const QRectF r(rect());
    capsule.addRoundedRect(r, r.height() / 2, r.height() / 2);
    p.fillPath(capsule, Style::color(look_.dot, palette(), look_.fillOpacity));

    p.setPen(Qt::NoPen);
    p.setBrush(pillColor);
    p.drawEllipse(QRectF(kPadX, (height() - kDot) / 2.0, kDot, kDot));

    p.setPen(Style::color(look_.textTone, palette()));
    const int x = kPadX + kDot + kSpacing;
    TabularText::draw(p, QRect(x, 0, width() - x, height()), look_.text);
}
