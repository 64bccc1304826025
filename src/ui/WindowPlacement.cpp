/*
 * Turns the window's origin into text and back, and checks that a stored one can still be used on
 * the screens present now.
 */
#include "ui/WindowPlacement.h"

#include <QLocale>
#include <QRegularExpression>

namespace WindowPlacement {

QString pointString(QPointF p)
{
    const auto shortest = [](double v) { return QString::number(v, 'g', QLocale::FloatingPointShortest); };
    return "{" + shortest(p.x()) + ", " + shortest(p.y()) + "}";
}

QPointF parsePoint(const QString& text)
{
    static const QRegularExpression pattern(
        R"(^\s*\{\s*([-+]?[0-9]*\.?[0-9]+(?:[eE][-+]?[0-9]+)?)\s*,\s*([-+]?[0-9]*\.?[0-9]+(?:[eE][-+]?[0-9]+)?)\s*\}\s*$)");
    const QRegularExpressionMatch m = pattern.match(text);
    if (!m.hasMatch())
        return {0, 0};
    return {m.captured(1).toDouble(), m.captured(2).toDouble()};
}

std::optional<QPoint> place(const QString& stored, QSize frameSize, const QList<QRect>& usableAreas)
{
    // Unreadable text becomes (0, 0) and is then tested like a stored point. A touch is enough:
    // "{1900, 50}" is kept on a 1920x1080 area starting at (0, 0), though at most 20 pixels of the
    // window's width lie inside.
    const QPoint origin = parsePoint(stored).toPoint();
    const QRect frame(origin, frameSize);
    for (const QRect& area : usableAreas)
        if (area.intersects(frame))
            return origin;
    return std::nullopt;
}

} // namespace WindowPlacement
