#pragma once

#include <QString>

#include <cstdint>
#include <optional>

namespace platform {

// The bytes an ordinary user may still write on the file system that holds
// `folder`; none when the folder cannot be looked at (it does not exist, or it
// is not readable). Any thread.
std::optional<int64_t> freeBytes(const QString& folder);

// True when both paths are on one file system, so that they share its room.
bool sameFileSystem(const QString& a, const QString& b);

} // namespace platform
