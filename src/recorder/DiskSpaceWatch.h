#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>

class QTimer;

// Keeps a take from running a folder out of space. Before a take, the folders
// it writes to must hold about a minute of it. During the take they are looked
// at every second, and the take is stopped while the raw movie can still be
// finished and the recordings folder can still take the movie made from it.
// Main thread only.
class DiskSpaceWatch : public QObject {
    Q_OBJECT
public:
    // The bytes a second a take of this picture size writes at most: the video
    // bit rate and both audio tracks.
    static int64_t takeBytesPerSecond(int width, int height);

    // Throws RecError naming the first of `folders` that cannot hold a minute
    // of the take, with its free space. A folder that cannot be looked at is
    // passed over: its own write will tell.
    static void requireRoomToStart(const QStringList& folders, int64_t bytesPerSecond);

    // Starts watching the folder of `rawMovie` and `recordingsFolder`;
    // `onNearlyFull` runs once, on the main thread, with a note for the user,
    // when one of them is about to lack the room the take needs.
    DiskSpaceWatch(QString rawMovie, QString recordingsFolder, int64_t bytesPerSecond,
                   std::function<void(const QString& note)> onNearlyFull, QObject* parent = nullptr);

    // The free-space text of messages and notes, e.g. "12.3 MB".
    static QString sizeText(int64_t bytes);

private:
    void check();
    bool enoughRoom(const QString& folder, int64_t neededBytes);

    const QString rawMovie_;
    const QString temporaryFolder_;
    const QString recordingsFolder_;
    const bool sharedDisk_;
    const int64_t marginBytes_;
    std::function<void(const QString&)> onNearlyFull_;
    QTimer* timer_ = nullptr;
};
