#pragma once

#include "platform/media/Mp4Boxes.h"

#include <QString>

#include <chrono>
#include <cstddef>
#include <memory>
#include <mutex>
#include <optional>

class QFile;

namespace platform::media {

// Turns a fragmented MP4 movie into a plain one without copying its media:
// a whole-movie index (moov) built from the fragments' own tables is put
// ahead of the media, or after it, the fragments are joined into one media
// box, and the fragmented index is blanked. Readers then open it like a movie
// written in one piece, with four top-level boxes instead of two per
// fragment; that is what lets a browser open an hour-long take at once, and
// with the index ahead a player streaming the file need not fetch its end.
//
// Ahead where the movie lies: room for the index is inserted at the file's
// start in whole file-system blocks (ext4 and XFS can, tmpfs and btrfs
// cannot), so no media moves. Ahead elsewhere: the movie is copied to its
// destination with the index written first. After the media: the index is
// appended, which any file system can do at once.
//
// Every write leaves a file this can finish again: a process that dies part
// way (or a fragmented movie cut short by a crash) is finished by calling
// writeInPlace once more, so a take that was being saved is never lost.
//
// The fragments' tables can be read while the movie is still being written,
// so that finishing it reads only the last few: an hour holds some 14,400
// fragments, and reading them all at the end from a disk whose cache has let
// them go takes seconds. Any thread; calls on one object are serialised, and
// every call blocks on the disk, so none belongs on the main thread.
class MovieIndex {
public:
    enum class Placement {
        ahead,  // before the media; the file system must be able to insert room
        atEnd,  // after the media; always possible
    };

    enum class Outcome {
        written,      // the file was fragmented and is now plain
        alreadyPlain, // nothing to do
        cannotInsert, // ahead was asked, the file system refused room: the file is as it was
    };

    explicit MovieIndex(QString path);
    ~MovieIndex();
    MovieIndex(const MovieIndex&) = delete;
    MovieIndex& operator=(const MovieIndex&) = delete;

    // Reads the tables of the fragments completed since the last call; a
    // fragment still being written is read next time. Then puts what was
    // written so far on the disk: the system may hold a take's writes in
    // memory for minutes, and finishing the movie (or a power cut) would
    // otherwise wait for all of them (or lose them). Throws PlatformError
    // when the file cannot be read or makes no sense; the next call then
    // reads it from its start.
    void readNewFragments();

    // How many complete fragments have been read so far.
    size_t fragmentsRead();

    // Reads what is left and makes the movie plain, its index placed as
    // asked. A movie whose finishing was interrupted is finished the way it
    // was begun, whatever is asked. Throws PlatformError when the file cannot
    // be read or written, or holds no complete fragment. `refusal` is told
    // why the file system could not insert room.
    Outcome writeInPlace(Placement placement = Placement::ahead, QString* refusal = nullptr);

    // The same for a movie no one has read yet.
    static Outcome writeInPlace(const QString& path, Placement placement = Placement::ahead,
                                QString* refusal = nullptr);

    // Writes the plain movie to `destination`, a new file, its index ahead
    // of the media, copying the media; the fragmented movie stays as it is.
    // With a budget, gives up (and removes what it wrote) as soon as the copy
    // is seen to need longer: false then. Throws PlatformError when a file
    // cannot be read or written, or this is no fragmented movie whose
    // finishing has not begun; nothing is left at `destination` then.
    bool writeCopy(const QString& destination, std::optional<std::chrono::milliseconds> budget = std::nullopt);

private:
    struct Progress;

    void readNew(QFile& file, mp4::Growth growth);

    const QString path_;
    std::mutex mutex_;
    std::unique_ptr<Progress> progress_;
};

} // namespace platform::media
