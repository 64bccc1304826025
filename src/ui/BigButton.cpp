#include "ui/BigButton.h"

#include "ui/Style.h"
#include "ui/Symbols.h"
#include "ui/TabularText.h"

#include <QPainter>
#include <QPainterPath>

namespace {
constexpr int kMinHeight = 44;
constexpr int kCornerRadius = 12;
constexpr int kSpacing = 8;
constexpr int kFontPixels = 15;
constexpr int kSymbolPixels = 17; // a symbol beside 15-pixel text
constexpr int kSidePadding = 12;
constexpr double kDisabledOpacity = 0.45;
} // namespace

BigButton::BigButton(QString title, QString symbol, QColor color, bool enabled, std::function<void()> action,
                     QWidget* parent)
    : QAbstractButton(parent), action_(std::move(action))
{
    setFont(Style::font(kFontPixels, QFont::DemiBold));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setCursor(Qt::PointingHandCursor);
    setLook(std::move(title), std::move(symbol), std::move(color), enabled);
    connect(this, &QAbstractButton::clicked, this, [this] {
        if (action_)
            action_();
    });
}

void BigButton::setLook(const QString& title, const QString& symbol, const QColor& color, bool enabled)
{
    const bool resized = title != title_;
    title_ = title;
    symbol_ = symbol;
    color_ = color;
    // Not QAbstractButton::setText: that replaces the button's shortcut with the
    // text's mnemonic, and the record button's Ctrl+R would be lost. The title
    // is drawn here; assistive tools read the accessible name.
    setAccessibleName(title);
    setEnabled(enabled);
    if (resized)
        updateGeometry();
    update();
}

QSize BigButton::sizeHint() const
{
    const int textWidth = TabularText::width(fontMetrics(), title_);
    return {kSidePadding * 2 + kSymbolPixels + kSpacing + textWidth, kMinHeight};
}

QSize BigButton::minimumSizeHint() const
{
    // A button's words are never cut: the row, and so the window, is at least
    // as wide as every title needs, in the longest language and the longest
    // elapsed time.
    return sizeHint();
}

QString BigButton::shownTitle() const
{
    // At its hinted width the title fits by construction; measured again,
    // rounding in the elision's own measure could cut its last characters.
    if (width() >= sizeHint().width())
        return title_;
    const QFontMetrics fm = fontMetrics();
    const int room = width() - kSidePadding * 2 - kSymbolPixels - kSpacing;
    // Shortened by the room the evened digits take beyond their own width.
    const int digitSlack = TabularText::width(fm, title_) - fm.horizontalAdvance(title_);
    return fm.elidedText(title_, Qt::ElideRight, std::max(room - digitSlack, 0));
}

void BigButton::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setOpacity(isEnabled() ? 1.0 : kDisabledOpacity);

    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), kCornerRadius, kCornerRadius);
    p.fillPath(shape, isDown() ? color_.darker(115) : color_);

    // The symbol and the title, centred together; the title on one line.
    const QFontMetrics fm = fontMetrics();
    const QString shown = shownTitle();
    const int contentWidth = kSymbolPixels + kSpacing + TabularText::width(fm, shown);
    int x = (width() - contentWidth) / 2;
    const QPixmap symbol = Symbols::pixmap(symbol_, kSymbolPixels, Qt::white, devicePixelRatioF());
    p.drawPixmap(QPoint(x, (height() - kSymbolPixels) / 2), symbol);
    x += kSymbolPixels + kSpacing;
    p.setPen(Qt::white);
    TabularText::draw(p, QRect(x, 0, width() - x, height()), shown);
}
