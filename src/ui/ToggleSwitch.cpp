/*
 * Paints a checkable button by hand: the label from the left edge, the track against the right
 * one. QAbstractButton keeps the checked state and handles the clicks; paintEvent reads that state
 * afresh, and sizeHint reserves room for the label, gap and track that paintEvent draws.
 */
#include "ui/ToggleSwitch.h"

#include "ui/Style.h"

#include <QPainter>

namespace {
constexpr int kTrackWidth = 26;
constexpr int kTrackHeight = 15;
constexpr int kKnobInset = 2;
constexpr int kLabelGap = 6;
} // namespace

ToggleSwitch::ToggleSwitch(const QString& label, QWidget* parent) : QAbstractButton(parent)
{
    setText(label);
    setCheckable(true);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize ToggleSwitch::sizeHint() const
{
    const QFontMetrics fm = fontMetrics();
    return {fm.horizontalAdvance(text()) + kLabelGap + kTrackWidth, std::max(fm.height(), kTrackHeight)};
}

void ToggleSwitch::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setOpacity(isEnabled() ? 1.0 : 0.45);
    p.setPen(Style::color(Tone::primary, palette()));
    p.drawText(rect(), Qt::AlignVCenter | Qt::AlignLeft, text());

    const QRectF track(width() - kTrackWidth, (height() - kTrackHeight) / 2.0, kTrackWidth, kTrackHeight);
    p.setPen(Qt::NoPen);
    p.setBrush(isChecked() ? palette().color(QPalette::Highlight) : Style::color(Tone::primary, palette(), 0.18));
    p.drawRoundedRect(track, kTrackHeight / 2.0, kTrackHeight / 2.0);

    const double knob = kTrackHeight - 2 * kKnobInset;
    // The knob is 15 - 2 * 2 = 11 wide, so its left edge lies 2 from the track's left when off and
    // 26 - 2 - 11 = 13 when on.
    const double knobX = isChecked() ? track.right() - kKnobInset - knob : track.left() + kKnobInset;
    p.setBrush(Qt::white);
    p.drawEllipse(QRectF(knobX, track.top() + kKnobInset, knob, knob));
}
