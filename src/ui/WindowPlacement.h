#pragma once

#include <QList>
#include <QPoint>
#include <QPointF>
#include <QRect>
#include <QSize>
#include <QString>

#include <optional>

// Where the main window opens. The stored origin is the window frame's top-left
// corner in desktop coordinates, kept under "windowOrigin" as a point string
// "{x, y}".
namespace WindowPlacement {

// "{x, y}", each number in its shortest decimal form.
QString pointString(QPointF p);

// The point of a point string; anything else reads as (0, 0).
QPointF parsePoint(const QString& text);

// The frame's top-left for a stored origin: the stored point when a window of
// `frameSize` there touches some screen's usable area (desktop minus panels),
// none when it touches none (then the window is centred).
std::optional<QPoint> place(const QString& stored, QSize frameSize, const QList<QRect>& usableAreas);

} // namespace WindowPlacement
