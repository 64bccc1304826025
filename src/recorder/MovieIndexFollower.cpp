#include "recorder/MovieIndexFollower.h"

#include <QtConcurrent/QtConcurrentRun>

#include <exception>

namespace {
// Well inside the time after which a busy system may drop a written page
// from its cache, and a few hundred fragments at most to read at the stop.
constexpr int kReadIntervalMs = 5000;
} // namespace

MovieIndexFollower::MovieIndexFollower(const QString& movie, QObject* parent)
    : QObject(parent), index_(std::make_shared<platform::media::MovieIndex>(movie)),
      reading_(std::make_shared<std::atomic<bool>>(false))
{
    timer_.setInterval(kReadIntervalMs);
    connect(&timer_, &QTimer::timeout, this, &MovieIndexFollower::readNewFragments);
    timer_.start();
}

void MovieIndexFollower::readNewFragments()
{
    // One read at a time: a slow disk skips a turn rather than queue them.
    if (reading_->exchange(true))
        return;
    // A failed read costs nothing but time: the index is then read whole at
    // the stop, where a real fault is reported.
    (void)QtConcurrent::run([index = index_, reading = reading_] {
        try {
            index->readNewFragments();
        } catch (const std::exception&) {
        }
        reading->store(false);
    });
}
