#pragma once

#include <QString>

#include <cstdint>
#include <optional>

// The text that names what to record: "screen", one monitor ("screen" +
// "#monitor:" + its name), the remembered area of the screen ("screen#area"),
// an application name, or an application name + "#win:" + a window number.
// Constants and pure functions only.
namespace SourceID {

inline const QString screen = QStringLiteral("screen");
inline const QString sep = QStringLiteral("#win:");
inline const QString area = QStringLiteral("screen#area");
inline const QString monitorSep = QStringLiteral("#monitor:");

// "screen#monitor:" + the monitor's name.
QString monitor(const QString& name);
// The monitor's name, when the identifier names one (a non-empty name).
std::optional<QString> monitorName(const QString& id);
// The entire screen, one monitor or the area: a part of the screen, not an
// application.
bool isScreenPart(const QString& id);

// name + "#win:" + the number in plain decimal.
QString make(const QString& app, uint32_t window);

// The application part: everything before the first "#win:".
QString app(const QString& id);

// The window number, when the identifier is exactly "app#win:number" and the
// number is an optionally signed decimal within 0...4294967295 ("-0" is 0).
std::optional<uint32_t> window(const QString& id);

} // namespace SourceID
