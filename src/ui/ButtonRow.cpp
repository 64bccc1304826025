/*
 * Places buttons from left to right and wraps them on to further lines when the width runs out.
 * lines() decides the wrapping from the buttons' size hints, and both the height calculation and
 * place() go by it, so they agree for a given width. When a button's hint or visibility changes,
 * or the row is resized, fitHeight() first sets the minimum height and place() then positions the
 * buttons.
 */
#include "ui/ButtonRow.h"

#include <QEvent>

#include <algorithm>

ButtonRow::ButtonRow(int spacing, QWidget* parent) : QWidget(parent), spacing_(spacing)
{
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Minimum);
}

void ButtonRow::add(QWidget* button)
{
    // The list only points at the buttons and nothing takes one out, so each must live as long as
    // the row.
    buttons_.append(button);
    // A button that shows, hides or changes its words asks for its room again.
    button->installEventFilter(this);
    updateGeometry();
}

QList<QList<QWidget*>> ButtonRow::lines(int width) const
{
    QList<QList<QWidget*>> out;
    int used = 0;
    for (QWidget* b : buttons_) {
        if (b->isHidden())
            continue;
        const int need = b->sizeHint().width();
        // The first shown button gets a line even when it is too wide. With spacing 8 and three
        // buttons of 100 in a width of 300, the second ends at 208 and the third would end at 316,
        // so it wraps.
        if (out.isEmpty() || used + spacing_ + need > width) {
            out.append({b});
            used = need;
        } else {
            out.last().append(b);
            used += spacing_ + need;
        }
    }
    return out;
}

int ButtonRow::lineCount(int width) const
{
    return int(lines(width).size());
}

int ButtonRow::heightForWidth(int width) const
{
    int height = 0;
    for (const QList<QWidget*>& line : lines(width)) {
        int tallest = 0;
        for (QWidget* b : line)
            tallest = std::max(tallest, b->sizeHint().height());
        height += (height > 0 ? spacing_ : 0) + tallest;
    }
    return height;
}

QSize ButtonRow::sizeHint() const
{
    int width = 0;
    for (QWidget* b : buttons_)
        if (!b->isHidden())
            width += (width > 0 ? spacing_ : 0) + b->sizeHint().width();
    return {width, heightForWidth(width)};
}

QSize ButtonRow::minimumSizeHint() const
{
    // The widest button alone on its line.
    int width = 0;
    for (QWidget* b : buttons_)
        if (!b->isHidden())
            width = std::max(width, b->sizeHint().width());
    // The height is for the present width; the minimum width could wrap into more lines and ask
    // for too much.
    return {width, heightForWidth(this->width() > 0 ? this->width() : sizeHint().width())};
}

bool ButtonRow::event(QEvent* event)
{
    // A button's words changed: its hint did.
    if (event->type() == QEvent::LayoutRequest) {
        updateGeometry();
        fitHeight();
        place();
    }
    return QWidget::event(event);
}

bool ButtonRow::eventFilter(QObject* watched, QEvent* event)
{
    // Sent when the button itself is shown or hidden, not when the whole window is.
    if (event->type() == QEvent::ShowToParent || event->type() == QEvent::HideToParent) {
        updateGeometry();
        fitHeight();
        place();
    }
    return QWidget::eventFilter(watched, event);
}

void ButtonRow::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    fitHeight();
    place();
}

void ButtonRow::place()
{
    int top = 0;
    for (const QList<QWidget*>& line : lines(width())) {
        int used = 0, growing = 0, tallest = 0;
        for (QWidget* b : line) {
            used += (used > 0 ? spacing_ : 0) + b->sizeHint().width();
            growing += b->sizePolicy().horizontalPolicy() & QSizePolicy::ExpandFlag ? 1 : 0;
            tallest = std::max(tallest, b->sizeHint().height());
        }
        int spare = std::max(0, width() - used);
        int left = 0;
        for (QWidget* b : line) {
            int w = b->sizeHint().width();
            if (growing > 0 && b->sizePolicy().horizontalPolicy() & QSizePolicy::ExpandFlag) {
                // Dividing what is left by the buttons still to grow leaves no pixel over: 45
                // spare between two gives 22, then 23.
                const int share = spare / growing;
                w += share;
                spare -= share;
                --growing;
            }
            b->setGeometry(left, top, w, b->sizeHint().height());
            left += w + spacing_;
        }
        top += tallest + spacing_;
    }
}

void ButtonRow::fitHeight()
{
    const int needed = heightForWidth(width() > 0 ? width() : sizeHint().width());
    if (minimumHeight() != needed)
        setMinimumHeight(needed);
}
