/*
 * Paints a capsule holding a dot and a text, and sizes itself to that text: setText() resizes the
 * widget directly, as the preview places it without a layout. Both setters ignore an unchanged
 * value, so repeated syncs cause no repaint.
 */
#include "ui/RecBadge.h"

#include "ui/Style.h"
#include "ui/TabularText.h"

#include <QPainter>
#include <QPainterPath>

namespace {
constexpr int kDot = 8;
constexpr int kSpacing = 6;
constexpr int kPadX = 8;
constexpr int kPadY = 4;
constexpr int kFontPixels = 11;
constexpr double kCapsuleOpacity = 0.6;
} // namespace

RecBadge::RecBadge(QWidget* parent) : QWidget(parent)
{
    setFont(Style::font(kFontPixels, QFont::Bold));
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void RecBadge::setText(const QString& text)
{
    if (text == text_)
        return;
    text_ = text;
    resize(sizeHint());
    update();
}

void RecBadge::setDotTone(Tone tone)
{
    if (tone == dotTone_)
        return;
    dotTone_ = tone;
    update();
}

QSize RecBadge::sizeHint() const
{
    const QFontMetrics fm = fontMetrics();
    // The fixed part of the width is 8 * 2 + 8 + 6 = 30, then the text; a font 14 high gives a
    // height of 22.
    return {kPadX * 2 + kDot + kSpacing + TabularText::width(fm, text_), kPadY * 2 + std::max(fm.height(), kDot)};
}

void RecBadge::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath capsule;
    const QRectF r(rect());
    capsule.addRoundedRect(r, r.height() / 2, r.height() / 2);
    p.fillPath(capsule, Style::color(Tone::black, palette(), kCapsuleOpacity));
    p.setPen(Qt::NoPen);
    p.setBrush(Style::color(dotTone_, palette()));
    // Centred vertically: at height 22 the dot starts at y = 7.
    p.drawEllipse(QRectF(kPadX, (height() - kDot) / 2.0, kDot, kDot));
    p.setPen(Qt::white);
    const int x = kPadX + kDot + kSpacing;
    TabularText::draw(p, QRect(x, 0, width() - x, height()), text_);
}
