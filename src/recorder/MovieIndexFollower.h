#pragma once

#include "platform/media/MovieIndex.h"

#include <QObject>
#include <QString>
#include <QTimer>

#include <atomic>
#include <memory>

// Reads the tables of a movie being written during the take every few
// seconds, on Qt's thread pool, while the system still has its new fragments
// in cache, and puts them on the disk. Giving the movie its index at the stop
// then reads only the last few fragments and waits for a few seconds' writes
// at most: an hour's fragments read at the stop from a disk took seconds, and
// a ten-minute take's writes still held in memory took one. Main thread; a read under way keeps the index alive after this
// object is gone, and writing the index waits for it.
class MovieIndexFollower : public QObject {
    Q_OBJECT
public:
    explicit MovieIndexFollower(const QString& movie, QObject* parent = nullptr);

    const std::shared_ptr<platform::media::MovieIndex>& index() const { return index_; }

private:
    void readNewFragments();

    std::shared_ptr<platform::media::MovieIndex> index_;
    std::shared_ptr<std::atomic<bool>> reading_;
    QTimer timer_;
};
