/*
 * Keeps the full text and shortens it anew at each paint, so a change of width needs no stored
 * result to be refreshed.
 */
#include "ui/ElidedLabel.h"

#include "ui/LiteralText.h"
#include "ui/Style.h"

#include <QPainter>

ElidedLabel::ElidedLabel(QWidget* parent) : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void ElidedLabel::setFullText(const QString& text)
{
    if (text == text_)
        return;
    text_ = text;
    // The tooltip carries the whole text, including what the drawn line leaves out.
    setToolTip(LiteralText::forToolTip(text));
    updateGeometry();
    update();
}

QString ElidedLabel::shownText() const
{
    // Line feeds would make a second line: show them as spaces.
    QString line = text_;
    line.replace('\n', ' ');
    return fontMetrics().elidedText(line, Qt::ElideMiddle, width());
}

QSize ElidedLabel::sizeHint() const
{
    QString line = text_;
    // The same replacement as in shownText(), so the width asked for is that of the line drawn.
    line.replace('\n', ' ');
    return {fontMetrics().horizontalAdvance(line), fontMetrics().height()};
}

QSize ElidedLabel::minimumSizeHint() const
{
    // Zero width lets a layout squeeze the label below its hint; the text is then elided.
    return {0, fontMetrics().height()};
}

void ElidedLabel::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setPen(Style::color(Tone::secondary, palette()));
    p.drawText(rect(), Qt::AlignVCenter | Qt::AlignRight, shownText());
}
