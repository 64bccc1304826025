#pragma once

#include "platform/media/Mp4Boxes.h"

#include <QString>

#include <cstddef>
#include <memory>
#include <mutex>

class QFile;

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
// once more, so a take that was being saved is never lost.
//
// The fragments' tables can be read while the movie is still being written,
// so that finishing it reads only the last few: an hour holds some 14,400
// fragments, and reading them all at the end from a disk whose cache has let
// them go takes seconds. Any thread; calls on one object are serialised, and
// every call blocks on the disk, so none belongs on the main thread.
class MovieIndex {
public:
    enum class Outcome {
        written,      // the file was fragmented and is now plain
        alreadyPlain, // nothing to do
    };

    explicit MovieIndex(QString path);
    ~MovieIndex();
    MovieIndex(const MovieIndex&) = delete;
    MovieIndex& operator=(const MovieIndex&) = delete;

    // Reads the tables of the fragments completed since the last call; a
    // fragment still being written is read next time. Throws PlatformError
    // when the file cannot be read or makes no sense; the next call then
    // reads it from its start.
    void readNewFragments();

    // How many complete fragments have been read so far.
    size_t fragmentsRead();

    // Reads what is left and makes the movie plain. Throws PlatformError when
    // the file cannot be read or written, or holds no complete fragment.
    Outcome writeInPlace();

    // The same for a movie no one has read yet.
    static Outcome writeInPlace(const QString& path);

private:
    struct Progress;

    void readNew(QFile& file, mp4::Growth growth);

    const QString path_;
    std::mutex mutex_;
    std::unique_ptr<Progress> progress_;
};

} // namespace platform::media
