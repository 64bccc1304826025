/*
 * Measuring and drawing both walk the text through forEachPiece, which cuts it into single digits
 * and the stretches between them. Both advance by the same amounts, so for one font the measured
 * width is the width drawn. Neither keeps state between calls.
 */
#include "ui/TabularText.h"

#include <QPainter>

#include <algorithm>

namespace TabularText {

namespace {

int digitCellWidth(const QFontMetrics& metrics)
{
    int widest = 0;
    for (char16_t d = u'0'; d <= u'9'; ++d)
        widest = std::max(widest, metrics.horizontalAdvance(QChar(d)));
    return widest;
}

bool isDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

// Calls `run(start, length, digit)` for each stretch of text between digits
// and for each digit, in order.
template <typename Run> void forEachPiece(const QString& text, Run run)
{
    qsizetype start = 0;
    // The loop runs one step past the last character so that text after the last digit is handed
    // over too. "1:59" gives 1, :, 5, 9; "REC" gives one piece, when i reaches 3.
    for (qsizetype i = 0; i <= text.size(); ++i) {
        if (i < text.size() && !isDigit(text[i]))
            continue;
        if (i > start)
            run(start, i - start, false);
        if (i < text.size())
            run(i, 1, true);
        start = i + 1;
    }
}

} // namespace

int width(const QFontMetrics& metrics, const QString& text)
{
    const int cell = digitCellWidth(metrics);
    int total = 0;
    forEachPiece(text, [&](qsizetype start, qsizetype length, bool digit) {
        total += digit ? cell : metrics.horizontalAdvance(text.mid(start, length));
    });
    return total;
}

void draw(QPainter& painter, const QRect& box, const QString& text)
{
    const QFontMetrics metrics = painter.fontMetrics();
    const int cell = digitCellWidth(metrics);
    const int baseline = box.top() + (box.height() - metrics.height()) / 2 + metrics.ascent();
    int x = box.left();
    forEachPiece(text, [&](qsizetype start, qsizetype length, bool digit) {
        const QString piece = text.mid(start, length);
        const int advance = metrics.horizontalAdvance(piece);
        // In a cell of 10 pixels a digit 6 wide starts 2 pixels in.
        painter.drawText(QPoint(digit ? x + (cell - advance) / 2 : x, baseline), piece);
        x += digit ? cell : advance;
    });
}

} // namespace TabularText
