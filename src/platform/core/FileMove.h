#pragma once

#include <QString>

namespace platform {

// Moving and creating files without ever replacing one that is there: a file
// at the destination may be someone else's, and is never truncated, replaced
// or removed. Any thread; every call blocks on the disk.

enum class MoveOutcome {
    moved,
    destinationTaken, // a file is at the destination; nothing was changed
};

// Moves `from` to `to`: a rename on one file system, a copy and then the
// removal of `from` across file systems. A copy that fails part way removes
// only what it wrote itself. Throws PlatformError on any failure other than a
// taken destination; `from` is then where it was.
MoveOutcome moveWithoutReplacing(const QString& from, const QString& to);

// Creates an empty file at `path`; false when a file is there already.
// Throws PlatformError when it cannot be created.
bool createNewFile(const QString& path);

} // namespace platform
