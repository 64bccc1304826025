#pragma once

#include <QString>

// Puts a recording's files into the recordings folder without ever replacing
// a file that is there: when a name is taken, even between the choice of the
// name and the move, the next free name of the same stamp is taken instead
// (see RecordingNames). Any thread; every call blocks on the disk and throws
// PlatformError when the file cannot be moved or made.
namespace RecordingMoves {

// Moves a finished movie to `moviePath`, or to the next free movie name;
// gives the name it took.
QString moveMovie(const QString& from, const QString& moviePath);

// Moves a tracks file beside the movie at `moviePath` ("… .tracks.mp4"); when
// that name is taken, to the tracks name of the next free movie name. Gives
// the name it took.
QString moveTracks(const QString& from, const QString& moviePath);

// Creates an empty file at `moviePath`, or at the next free movie name, for a
// writer that replaces whatever is at its path: what it replaces is then our
// own. Gives the name it took.
QString claimMovie(const QString& moviePath);

} // namespace RecordingMoves
