/*
 * Paints a dark rounded card with an optional still and a border, from values that setImage() and
 * setLook() store beforehand. The two setters are independent and may come in either order: one
 * keeps a converted pixmap, the other keeps the border and updates the placeholder and badge.
 * Those two are child widgets, so Qt paints them over whatever paintEvent() draws. Nothing here
 * makes image and placeholder exclude each other; that is up to the caller.
 */
#include "ui/PreviewCard.h"

#include "ui/RecBadge.h"
#include "ui/Style.h"
#include "ui/Symbols.h"

#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace {
constexpr int kCornerRadius = 12;
constexpr double kBackgroundOpacity = 0.85;
// Shared by the painted image and the placeholder's layout, so both stay inside the same frame.
constexpr int kImageMargin = 6;
constexpr int kMinHeight = 200;
constexpr int kPlaceholderSpacing = 8;
constexpr int kPlaceholderSymbolPixels = 28;
constexpr int kPlaceholderFontPixels = 12;
constexpr double kPlaceholderOpacity = 0.55;
constexpr int kBadgeMargin = 10;
} // namespace

PreviewCard::PreviewCard(QWidget* parent) : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);

    // The placeholder: symbol over text, both white at 55 %, in the middle of the card.
    placeholderBox_ = new QWidget(this);
    auto* stack = new QVBoxLayout(placeholderBox_);
    stack->setSpacing(kPlaceholderSpacing);
    stack->addStretch();
    placeholderSymbol_ = new QLabel(placeholderBox_);
    placeholderSymbol_->setAlignment(Qt::AlignCenter);
    stack->addWidget(placeholderSymbol_);
    placeholderText_ = new QLabel(placeholderBox_);
    placeholderText_->setTextFormat(Qt::PlainText); // it names windows, whose titles may look like markup
    placeholderText_->setAlignment(Qt::AlignCenter);
    placeholderText_->setWordWrap(true);
    placeholderText_->setFont(Style::font(kPlaceholderFontPixels));
    QPalette faint = placeholderText_->palette();
    faint.setColor(QPalette::WindowText, Style::color(Tone::white, faint, kPlaceholderOpacity));
    placeholderText_->setPalette(faint);
    stack->addWidget(placeholderText_);
    stack->addStretch();
    auto* fill = new QVBoxLayout(this);
    fill->setContentsMargins(kImageMargin, kImageMargin, kImageMargin, kImageMargin);
    fill->addWidget(placeholderBox_);

    badge_ = new RecBadge(this);
    badge_->move(kBadgeMargin, kBadgeMargin);
    badge_->hide();
}

QSize PreviewCard::minimumSizeHint() const
{
    // Replaces the minimum the inner layout would report, so a long placeholder text cannot force
    // the window wider.
    return {0, kMinHeight};
}

void PreviewCard::setImage(const std::optional<QImage>& image)
{
    // The recorder hands out the same image until the next still: convert once.
    if (!image) {
        pixmap_ = {};
        imageKey_ = 0;
    } else if (image->cacheKey() != imageKey_) {
        // Copies of a QImage share their cache key, so a repeated still skips the conversion. A
        // null QImage has key 0, the same as the reset value, and leaves the pixmap empty too.
        pixmap_ = QPixmap::fromImage(*image);
        imageKey_ = image->cacheKey();
    }
    update();
}

void PreviewCard::setLook(const ViewLook& look)
{
    placeholder_ = look.placeholder;
    placeholderBox_->setVisible(placeholder_.has_value());
    if (placeholder_) {
        placeholderSymbol_->setPixmap(Symbols::pixmap(placeholder_->symbol, kPlaceholderSymbolPixels,
                                                      Style::color(Tone::white, palette(), kPlaceholderOpacity),
                                                      devicePixelRatioF()));
        placeholderText_->setText(placeholder_->text);
    }
    badge_->setVisible(look.recBadge.has_value());
    if (look.recBadge) {
        badge_->setText(*look.recBadge);
        badge_->setDotTone(look.recBadgeDot);
        badge_->raise();
    }
    border_ = look.border;
    update();
}

std::optional<QString> PreviewCard::badgeText() const
{
    // isHidden() reports the badge's own flag, so the text is returned even while the window
    // itself is not on screen; isVisible() would be false then.
    if (badge_->isHidden())
        return std::nullopt;
    return badge_->text();
}

void PreviewCard::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), kCornerRadius, kCornerRadius);
    p.fillPath(shape, Style::color(Tone::black, palette(), kBackgroundOpacity));

    if (!pixmap_.isNull()) {
        // Fitted with its aspect ratio kept, centred, 6 from every side.
        const QRectF room = QRectF(rect()).adjusted(kImageMargin, kImageMargin, -kImageMargin, -kImageMargin);
        // In a 400 x 300 card the room is 388 x 288, so a 1920 x 1080 still becomes 388 x 218.25
        // and starts at y = 40.875.
        QSizeF size = QSizeF(pixmap_.size()).scaled(room.size(), Qt::KeepAspectRatio);
        const QRectF target(room.center() - QPointF(size.width() / 2, size.height() / 2), size);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.drawPixmap(target, pixmap_, QRectF(pixmap_.rect()));
    }

    // The border lies along the inside of the card's shape.
    const double w = border_.width;
    // A stroke is centred on its path, so the path moves in by half the width: at width 2 the
    // inset is 1 and the radius 11, which puts the outer edge exactly on the card's radius of 12.
    p.setPen(QPen(Style::color(border_.tone, palette(), border_.opacity), w));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(QRectF(rect()).adjusted(w / 2, w / 2, -w / 2, -w / 2), kCornerRadius - w / 2,
                      kCornerRadius - w / 2);
}
