#pragma once

#include <QString>

#include <cstdint>
#include <optional>

// The text that names what to record: "screen", an application name, or an
// application name + "#win:" + a window number. Constants and pure functions only.
namespace SourceID {

inline const QString screen = QStringLiteral("screen");
inline const QString sep = QStringLiteral("#win:");

// name + "#win:" + the number in plain decimal.
QString make(const QString& app, uint32_t window);

// The application part: everything before the first "#win:".
QString app(const QString& id);

// The window number, when the identifier is exactly "app#win:number" and the
// number is an optionally signed decimal within 0...4294967295 ("-0" is 0).
std::optional<uint32_t> window(const QString& id);

} // namespace SourceID
