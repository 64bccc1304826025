/*
 * Draws its whole face itself, since QAbstractButton paints nothing of its own, and passes each
 * click to the stored function.
 */
#include "ui/FolderButton.h"

#include "ui/Style.h"
#include "ui/Symbols.h"

#include <QPainter>
#include <QPainterPath>

namespace {
constexpr int kSide = 44;
constexpr int kCornerRadius = 12;
constexpr int kSymbolPixels = 17; // the symbol at 15 points, medium weight
constexpr double kFillOpacity = 0.07;
} // namespace

FolderButton::FolderButton(std::function<void()> action, QWidget* parent)
    : QAbstractButton(parent), action_(std::move(action))
{
    setFixedSize(kSide, kSide);
    setCursor(Qt::PointingHandCursor);
    // An empty function is allowed: the button still reacts to the press but does nothing.
    connect(this, &QAbstractButton::clicked, this, [this] {
        if (action_)
            action_();
    });
}

QSize FolderButton::sizeHint() const
{
    return {kSide, kSide};
}

void FolderButton::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), kCornerRadius, kCornerRadius);
    // Held down, the fill doubles from 0.07 to 0.14, the only sign of a press.
    p.fillPath(shape, Style::color(Tone::primary, palette(), isDown() ? kFillOpacity * 2 : kFillOpacity));
    const QPixmap symbol =
        Symbols::pixmap("folder", kSymbolPixels, Style::color(Tone::primary, palette()), devicePixelRatioF());
    // Integer division: (44 - 17) / 2 is 13, leaving 13 before the symbol and 14 after it.
    p.drawPixmap(QPoint((width() - kSymbolPixels) / 2, (height() - kSymbolPixels) / 2), symbol);
}
