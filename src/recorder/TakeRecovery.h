#pragma once

#include "platform/media/FragmentedMp4.h"

#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <optional>

// Takes that an earlier run of the program left in the temporary folder when
// it ended mid-take (killed, crashed, its display gone) or could not save:
// their raw movies are saved into the recordings folder through the mixer, as
// a stop would have saved them, and their announcement files are removed.
// Called on the main thread; the file work runs on the thread pool, so a take
// can start at any moment meanwhile.
namespace TakeRecovery {

struct Leftovers {
    QStringList raws;   // oldest stamp first
    QStringList tracks; // tracks files whose raw is gone: their movie was saved
    QStringList announcements;
    bool isEmpty() const { return raws.isEmpty() && tracks.isEmpty() && announcements.isEmpty(); }
};

// What a movie whose writing stopped part way (a crash, a full disk) holds,
// after a cut-short last fragment, which some readers refuse, is cut off; the
// cut is logged after `logPrefix`. A cut that fails leaves it unknown, with
// the problem. On a pool thread: it reads the file's box headers.
platform::media::FragmentedMp4 inspectAndTrim(const QString& movie, const QString& logPrefix);

// What lies in `temporaryFolder` now. Called at launch, before this process
// can start a take, so none of its own files is ever among them.
Leftovers find(const QString& temporaryFolder);

struct Outcome {
    enum class Kind { recovered, removedEmpty, kept, inUse };
    Kind kind = Kind::kept;
    QString raw;
    QString movie;      // when recovered
    double seconds = 0; // the movie's length, when recovered
};

// Saves one raw movie into `folder` under the name its stamp gives (never over
// a file, not even one that appears meanwhile). A raw cut short is first
// trimmed to its last complete fragment; one without a single picture is
// removed; one that cannot be read stays where it is. With keepTracks the raw
// (or the tracks written beside a movie made during its take) becomes the
// movie's tracks file, else it is deleted. Logs what it did, naming both
// files. Never throws.
QCoro::Task<Outcome> recover(QString raw, QString folder, bool keepTracks);

// Keeps a tracks file whose movie was saved but which a crash left behind
// in the temporary folder: given its index, beside the newest movie of its
// stamp that has none (or under a free name of that stamp). Without
// keepTracks it is deleted. Logs what it did. Never throws.
QCoro::Task<> recoverTracks(QString tracks, QString folder, bool keepTracks);

// Removes the announcement files, unless a take of another running instance
// (on another display) holds one of the raw movies: its announcements are in
// use too. Called at launch, before this process can start a take of its own.
void removeAnnouncements(const Leftovers& leftovers);

} // namespace TakeRecovery
