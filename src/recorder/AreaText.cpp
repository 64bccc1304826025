/*
 * Converts a screen area to settings text and back; writing checks nothing, while reading refuses
 * malformed text and impossible sizes.
 */
#include "recorder/AreaText.h"

#include <QRegularExpression>

namespace AreaText {

namespace {
// Sides beyond this are no screen's; they would overflow the pixel sums.
constexpr int kLargestSidePx = 65535;
} // namespace

QString write(const QRect& area)
{
    return QString("%1x%2+%3+%4").arg(area.width()).arg(area.height()).arg(area.x()).arg(area.y());
}

std::optional<QRect> read(const QString& text)
{
    // Five digits at most keep each toInt below from overflowing; "1280x720+-20+50" gives x = -20.
    static const QRegularExpression form(QStringLiteral("^(\\d{1,5})x(\\d{1,5})\\+(-?\\d{1,5})\\+(-?\\d{1,5})$"));
    const QRegularExpressionMatch m = form.match(text.trimmed());
    if (!m.hasMatch())
        return std::nullopt;
    const int width = m.captured(1).toInt();
    const int height = m.captured(2).toInt();
    // The pattern still lets 0 and 99999 through as sides; offsets need no such check.
    if (width <= 0 || height <= 0 || width > kLargestSidePx || height > kLargestSidePx)
        return std::nullopt;
    return QRect(m.captured(3).toInt(), m.captured(4).toInt(), width, height);
}

} // namespace AreaText
