/*
 * Draws a row of equal segments and keeps the index of the chosen one. Painting and mouse hits
 * both use segmentRect(), so a click lands on the segment seen under it. User input goes through
 * pick(), which emits picked() on a change; setChosen() makes the same change silently, so a
 * caller can mirror outside state without a signal coming back.
 */
#include "ui/ChoiceSegments.h"

#include "ui/Style.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace {
constexpr int kHeightPixels = 24;
constexpr int kLabelPadPixels = 12; // each side of the widest label
constexpr int kFontPixels = 12;
constexpr double kTrackOpacity = 0.08;
constexpr double kSeparatorOpacity = 0.15;
constexpr int kInsetPixels = 2;
} // namespace

ChoiceSegments::ChoiceSegments(QStringList labels, QWidget* parent) : QWidget(parent), labels_(std::move(labels))
{
    setFont(Style::font(kFontPixels));
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void ChoiceSegments::setChosen(int index)
{
    if (index < 0 || index >= labels_.size() || index == chosen_)
        return;
    chosen_ = index;
    update();
}

int ChoiceSegments::segmentWidth() const
{
    // Every segment as wide as the widest label, so none is cut.
    int widest = 0;
    for (const QString& label : labels_)
        widest = std::max(widest, fontMetrics().horizontalAdvance(label));
    return widest + 2 * kLabelPadPixels;
}

QSize ChoiceSegments::sizeHint() const
{
    // With a widest label of 50 pixels a segment is 74 wide and three take 222. The height grows
    // past kHeightPixels when the font needs it.
    return {int(labels_.size()) * segmentWidth(), std::max(kHeightPixels, fontMetrics().height() + 2 * kInsetPixels)};
}

QRect ChoiceSegments::segmentRect(int index) const
{
    // Whole division: 200 pixels for three labels give 66 each, and the last 2 belong to no
    // segment. Without labels it would divide by zero, hence the test.
    const int w = labels_.isEmpty() ? 0 : width() / int(labels_.size());
    return {index * w, 0, w, height()};
}

void ChoiceSegments::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setOpacity(isEnabled() ? 1.0 : 0.45);
    // Half a pixel in on each side, so the one-pixel focus ring drawn along this outline stays
    // inside the widget.
    const QRectF all = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const double radius = all.height() / 2;
    p.setPen(Qt::NoPen);
    p.setBrush(Style::color(Tone::primary, palette(), kTrackOpacity));
    p.drawRoundedRect(all, radius, radius);

    for (int i = 0; i < labels_.size(); ++i) {
        const QRectF segment =
            QRectF(segmentRect(i)).adjusted(kInsetPixels, kInsetPixels, -kInsetPixels, -kInsetPixels);
        // With segment 1 of four chosen, only segment 3 gets a separator, since the lines at
        // either side of the filled segment are left out.
        const bool on = i == chosen_;
        if (on) {
            p.setPen(Qt::NoPen);
            p.setBrush(palette().color(QPalette::Highlight));
            p.drawRoundedRect(segment, segment.height() / 2, segment.height() / 2);
        } else if (i > 0 && i - 1 != chosen_) {
            // A thin line between two segments that are not chosen.
            p.setPen(QPen(Style::color(Tone::primary, palette(), kSeparatorOpacity), 1));
            const double x = segmentRect(i).left() + 0.5;
            p.drawLine(QPointF(x, height() * 0.25), QPointF(x, height() * 0.75));
        }
        p.setPen(on ? palette().color(QPalette::HighlightedText) : Style::color(Tone::primary, palette()));
        p.drawText(segmentRect(i), Qt::AlignCenter, labels_[i]);
    }
    // ringShown_ keeps its value when the focus leaves, so hasFocus() is needed too.
    if (hasFocus() && ringShown_) {
        p.setPen(QPen(palette().color(QPalette::Highlight), 1));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(all, radius, radius);
    }
}

void ChoiceSegments::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return QWidget::mousePressEvent(event);
    for (int i = 0; i < labels_.size(); ++i)
        if (segmentRect(i).contains(event->position().toPoint()))
            pick(i);
}

void ChoiceSegments::keyPressEvent(QKeyEvent* event)
{
    // Stepping past either end gives an index that pick() turns down, so the arrows stop there and
    // do not wrap.
    if (event->key() == Qt::Key_Left)
        pick(chosen_ - 1);
    else if (event->key() == Qt::Key_Right)
        pick(chosen_ + 1);
    else
        QWidget::keyPressEvent(event);
}

void ChoiceSegments::focusInEvent(QFocusEvent* event)
{
    // A ring for the keyboard's focus only: not for a click, nor for the
    // first control of a window just opened.
    ringShown_ = event->reason() == Qt::TabFocusReason || event->reason() == Qt::BacktabFocusReason;
    QWidget::focusInEvent(event);
}

void ChoiceSegments::pick(int index)
{
    if (index < 0 || index >= labels_.size() || index == chosen_)
        return;
    // Stored before the signal, so a slot that asks chosen() gets the new index.
    chosen_ = index;
    update();
    emit picked(index);
}
