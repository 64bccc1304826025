#pragma once

#include <QRect>
#include <QString>

#include <optional>

// The area of the screen as the settings file keeps it: X11's geometry form,
// "WIDTHxHEIGHT+X+Y" in screen pixels ("1280x720+100+50"; an offset may be
// negative, "+-20"). No comma: the settings file would read one as a list.
// Pure; any thread.
namespace AreaText {

QString write(const QRect& area);
// None for anything else, and for an area without pixels.
std::optional<QRect> read(const QString& text);

} // namespace AreaText
