#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

namespace platform::media {
struct PictureFormat;
}
class CaptureSession;
class QTimer;

// Keeps a take from running a folder out of space. Before a take, the folders
// it writes to must hold about a minute of it. During the take they are looked
// at every second, and the take is stopped while its files can still be
// finished and saved: saving moves them into the recordings folder, which on
// the same disk is a rename that needs no room, and across disks a copy. When
// room runs low while the raw tracks are written beside the movie and are not
// wanted (keepTracks off), they are dropped instead and the take goes on.
// Main thread only.
class DiskSpaceWatch : public QObject {
    Q_OBJECT
public:
    // The bytes a second a take of this picture format writes at most: the
    // video bit rate and both audio tracks.
    static int64_t takeBytesPerSecond(const platform::media::PictureFormat& format);

    // Throws RecError naming the first of `folders` that cannot hold a minute
    // of the take, with its free space. A folder that cannot be looked at is
    // passed over: its own write will tell.
    static void requireRoomToStart(const QStringList& folders, int64_t bytesPerSecond);

    // What one look at the folders and the take's files found.
    struct Look {
        std::optional<int64_t> temporaryFree;  // none: it cannot be looked at
        std::optional<int64_t> recordingsFree; // the same, when on another disk
        bool sharedDisk = true;                // both folders on one file system
        bool movieSavedByCopy = false;         // saving writes a new movie (a mix), not a move
        int64_t movieBytes = 0;                // the movie (or raw take) so far
        int64_t tracksBytes = 0;               // what keeping the tracks copies across disks
        bool tracksDroppable = false;          // the tracks are a file of their own, still written
        bool tracksWanted = false;             // keepTracks, now
        int64_t indexBytes = 0;                // the indexes written into the files at the stop
    };
    enum class Verdict { enough, dropTracks, stop };
    struct Decision {
        Verdict verdict = Verdict::enough;
        bool inTemporaryFolder = true; // which folder is short, unless enough
        int64_t freeBytes = 0;
        int64_t neededBytes = 0;
    };
    // The rule: what a look means for a take that must keep `marginBytes`.
    static Decision decide(const Look& look, int64_t marginBytes);

    // What the watch is told and may do; called on the main thread.
    struct Actions {
        std::function<bool()> tracksWanted;
        // Once, with a note for the user: the take is to stop.
        std::function<void(const QString& note)> onNearlyFull;
    };

    // Starts watching the temporary folder of the session's files and
    // `recordingsFolder`.
    DiskSpaceWatch(std::shared_ptr<CaptureSession> session, QString recordingsFolder, bool movieSavedByCopy,
                   Actions actions, QObject* parent = nullptr);

    // The free-space text of the log, e.g. "12.3 MB".
    static QString sizeText(int64_t bytes);
    // The same in the user's numbers ("1,2 GB" in German), for the messages.
    static QString shownSize(int64_t bytes);

signals:
    // The session no longer writes its tracks file: it was dropped for room.
    void tracksDropped();

private:
    void check();
    Look look() const;

    const std::shared_ptr<CaptureSession> session_;
    const QString temporaryFolder_;
    const QString recordingsFolder_;
    const bool sharedDisk_;
    const bool movieSavedByCopy_;
    const int64_t marginBytes_;
    Actions actions_;
    QElapsedTimer takeClock_;
    QTimer* timer_ = nullptr;
};
