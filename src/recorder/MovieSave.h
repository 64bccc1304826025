#pragma once

#include "platform/media/MovieIndex.h"

#include <QString>

// A movie written during its take is finished by giving it a whole-movie
// index ahead of its media, at the least cost the disks allow, so that saving
// stays within a second for a take of any length:
// - where the movie lies, with room inserted for the index (no media moves),
//   when the destination is on the same file system and it can insert;
// - in a copy written index first, when the move copies the movie anyway (the
//   destination on another file system), or when the file system cannot
//   insert and the copy is seen to fit the budget (tmpfs, or btrfs sharing
//   the blocks);
// - else after the media, where the movie lies.
// The log says which and why.
namespace MovieSave {

enum class Where {
    inPlace,       // the movie is still where it was written: the caller moves it
    atDestination, // the movie is at the destination and the written file is gone
};

// Off the main thread. Throws PlatformError when the movie cannot be
// finished; it is then still where it was written, as far as it got.
Where finish(platform::media::MovieIndex& index, const QString& written, const QString& destination);

} // namespace MovieSave
