#include "recorder/RecordingMoves.h"

#include "platform/core/FileMove.h"
#include "platform/core/PlatformError.h"
#include "recorder/RecordingNames.h"

#include <functional>

namespace {

// Names taken one after the other while we look are someone's doing, not a
// race we can win: give up after this many.
constexpr int kNameAttempts = 100;

// Tries `take` on each free name from `moviePath` on until one is not taken
// meanwhile; `destination` turns a free movie name into the path to take.
QString firstNameTaken(const QString& moviePath, const std::function<QString(const QString&)>& destination,
                       const std::function<bool(const QString&)>& take)
{
    QString movie = moviePath;
    for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
        const QString path = destination(movie);
        if (take(path))
            return path;
        movie = RecordingNames::freeMoviePath(movie);
    }
    throw platform::PlatformError("No free name for " + moviePath);
}

QString movieItself(const QString& movie)
{
    return movie;
}

} // namespace

namespace RecordingMoves {

QString moveMovie(const QString& from, const QString& moviePath)
{
    return firstNameTaken(RecordingNames::freeMoviePath(moviePath), movieItself, [&](const QString& to) {
        return platform::moveWithoutReplacing(from, to) == platform::MoveOutcome::moved;
    });
}

QString moveTracks(const QString& from, const QString& moviePath)
{
    // The movie's own tracks name first, even though the movie holds its name.
    return firstNameTaken(moviePath, RecordingNames::tracksPath, [&](const QString& to) {
        return platform::moveWithoutReplacing(from, to) == platform::MoveOutcome::moved;
    });
}

QString claimMovie(const QString& moviePath)
{
    return firstNameTaken(RecordingNames::freeMoviePath(moviePath), movieItself, platform::createNewFile);
}

} // namespace RecordingMoves
