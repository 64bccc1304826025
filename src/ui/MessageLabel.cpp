#include "ui/MessageLabel.h"

#include "ui/LiteralText.h"
#include "ui/Style.h"

#include <QEvent>
#include <QPainter>
#include <QTextLayout>

#include <algorithm>

namespace {
// The label is never narrower than this many average characters: a message
// of one word a line could not be read.
constexpr int kLeastWidthCharacters = 16;
} // namespace

MessageLabel::MessageLabel(QWidget* parent) : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Minimum);
}

void MessageLabel::setFullText(const QString& text)
{
    if (text == text_)
        return;
    text_ = text;
    setToolTip(LiteralText::forToolTip(text));
    fitHeight();
    updateGeometry();
    update();
}

QStringList MessageLabel::shownLines(std::optional<int> width) const
{
    const qreal room = std::max(1, width.value_or(this->width()));
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    QStringList lines;
    for (const QString& paragraph : text_.split('\n')) {
        QTextLayout layout(paragraph, font());
        layout.setTextOption(option);
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(room);
            // The space a line breaks at ends it unseen.
            QString shown = paragraph.mid(line.textStart(), line.textLength());
            while (shown.endsWith(' '))
                shown.chop(1);
            lines.append(shown);
        }
        layout.endLayout();
        if (paragraph.isEmpty())
            lines.append(QString());
    }
    return lines;
}

int MessageLabel::heightForWidth(int width) const
{
    return int(shownLines(width).size()) * fontMetrics().lineSpacing();
}

QSize MessageLabel::sizeHint() const
{
    // As wide as its longest line unbroken; as high as its lines are at the
    // width it has.
    int widest = 0;
    for (const QString& paragraph : text_.split('\n'))
        widest = std::max(widest, fontMetrics().horizontalAdvance(paragraph));
    return {widest, heightForWidth(width() > 0 ? width() : widest)};
}

QSize MessageLabel::minimumSizeHint() const
{
    return {kLeastWidthCharacters * fontMetrics().averageCharWidth(), fontMetrics().height()};
}

void MessageLabel::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setPen(Style::color(Tone::secondary, palette()));
    const int step = fontMetrics().lineSpacing();
    int top = 0;
    for (const QString& line : shownLines()) {
        p.drawText(QRect(0, top, width(), step), Qt::AlignVCenter | Qt::AlignLeading, line);
        top += step;
    }
}

void MessageLabel::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    fitHeight();
}

void MessageLabel::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        fitHeight();
}

void MessageLabel::fitHeight()
{
    // The window's layout reads the least height, not the height for a
    // width: a wrapped line makes the footer taller, the preview gives way.
    const int needed = std::max(fontMetrics().height(), heightForWidth(width() > 0 ? width() : sizeHint().width()));
    if (minimumHeight() != needed)
        setMinimumHeight(needed);
}
