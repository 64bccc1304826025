#pragma once

#include <QString>

namespace platform::media {

// Turns a fragmented MP4 movie into a plain one where it lies, without copying
// its media: a whole-movie index (moov) built from the fragments' own tables is
// appended, the fragments are joined into one media box, and the fragmented
// index is blanked. Readers then open it like a movie written in one piece,
// with five top-level boxes instead of two per fragment; that is what lets a
// browser open an hour-long take at once.
//
// Every write leaves a file this can finish again: a process that dies part
// way (or a fragmented movie cut short by a crash) is finished by calling it
// once more, so a take that was being saved is never lost. Blocks on the disk;
// never on the main thread.
class MovieIndex {
public:
    enum class Outcome {
        written,      // the file was fragmented and is now plain
        alreadyPlain, // nothing to do
    };

    // Throws PlatformError when the file cannot be read or written, or holds
    // no complete fragment.
    static Outcome writeInPlace(const QString& path);
};

} // namespace platform::media
