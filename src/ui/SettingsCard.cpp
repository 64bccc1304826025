/*
 * Paints a faint rounded fill and a slightly stronger outline, both from the palette's text
 * colour, so the card suits light and dark themes.
 */
#include "ui/SettingsCard.h"

#include "ui/Style.h"

#include <QPainter>
#include <QPainterPath>

namespace {
constexpr int kCornerRadius = 12;
constexpr double kFillOpacity = 0.04;
constexpr double kBorderOpacity = 0.08;
} // namespace

SettingsCard::SettingsCard(QWidget* parent) : QWidget(parent) {}

void SettingsCard::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), kCornerRadius, kCornerRadius);
    p.fillPath(shape, Style::color(Tone::primary, palette(), kFillOpacity));
    // The border runs along the inside of the shape.
    p.setPen(QPen(Style::color(Tone::primary, palette(), kBorderOpacity), 1));
    p.setBrush(Qt::NoBrush);
    // A 1-pixel pen is centred on its path; moving in by 0.5 keeps the whole line inside the
    // widget.
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), kCornerRadius - 0.5, kCornerRadius - 0.5);
}
