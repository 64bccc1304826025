#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

// The names of one recording's files, all made from the one date stamp taken
// when the take starts. A name never replaces a file that exists: when the
// stamp repeats (the clock was set back, daylight saving time ended) the next
// free count is added, " 2", " 3" and so on. Pure file-name rules; any thread.
namespace RecordingNames {

// The date stamp of a take started at `when`, in the user's locale and local
// time: "2025-01-31 at 14.05.09".
QString stamp(const QDateTime& when);

// The newest finished recording in `folder` (a movie, not a tracks file), by
// its modification time; none when there is none.
std::optional<QString> newestMovie(const QString& folder);

// "Mervane <stamp>.mp4", or "Mervane <stamp> <n>.mp4": the first name in
// `folder` that neither a movie nor its tracks file has taken.
QString freeMovieName(const QString& folder, const QString& stamp);

// `moviePath` when neither it nor its tracks file exists; otherwise the next
// free name in its folder with the same stamp ("… 2.mp4" taken gives "… 3.mp4").
QString freeMoviePath(const QString& moviePath);

// The tracks file kept beside a movie: "Mervane <stamp>[ <n>].tracks.mp4".
QString tracksPath(const QString& moviePath);

// "Mervane-<stamp>-raw.mp4", or "Mervane-<stamp>-raw <n>.mp4": the first name
// in `folder` that no file has taken.
QString freeRawName(const QString& folder, const QString& stamp);

// The stamp a raw take's file name was made from, its count left off; none for
// a name that is not a raw take's.
std::optional<QString> stampOfRawName(const QString& fileName);

// The raw take's file name that a tracks file written during the take goes
// with ("Mervane-<stamp>-raw[ <n>].tracks.mp4" gives "Mervane-<stamp>-raw[ <n>].mp4");
// empty for a name that is not one.
QString rawOfTracksName(const QString& fileName);

} // namespace RecordingNames
