#include "recorder/TakeRecovery.h"

#include "audio/Mixer.h"
#include "platform/core/Background.h"
#include "platform/core/FileLock.h"
#include "platform/core/Log.h"
#include "platform/core/PlatformError.h"
#include "platform/core/RecError.h"
#include "platform/media/FragmentedMp4.h"
#include "platform/media/MovieAsset.h"
#include "platform/media/MovieIndex.h"
#include "recorder/MovieSave.h"
#include "recorder/RecordingMoves.h"
#include "recorder/RecordingNames.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <memory>

namespace TakeRecovery {

namespace {

using platform::FileLock;
using platform::media::FragmentedMp4;

bool heldByAnotherProcess(const QString& raw)
{
    return QFileInfo::exists(raw) && !FileLock(raw, FileLock::Mode::exclusive).held();
}

// A raw that cannot be saved is never deleted: a later launch, or a person,
// may still get at what it holds.
void keep(const QString& what, const QString& why)
{
    Log::write("recovery: could not " + what + " (" + why + "); it stays");
}

// A movie written during its take has one sound track, the sum; a raw take
// keeps the application's sound and the microphone apart.
bool holdsTheSum(const QString& raw)
{
    return platform::media::MovieAsset(raw).tracks(platform::media::MediaType::audio).size() == 1;
}

// On a pool thread: gives a tracks file its whole-movie index and moves it
// beside `movie`; gives where it went. Throws PlatformError.
QString keepTracksOf(const QString& tracks, const QString& movie)
{
    platform::media::MovieIndex index(tracks);
    const QString beside = RecordingNames::tracksPath(movie);
    const QString kept = MovieSave::finish(index, tracks, beside) == MovieSave::Where::atDestination
                             ? beside
                             : RecordingMoves::moveTracks(tracks, movie);
    Log::write("recovery: kept the tracks file " + tracks + " as " + kept);
    return kept;
}

// On a pool thread: a movie written during its take needs no mix, only its
// whole-movie index and a move. The tracks written beside it go the same way,
// or are dropped. Gives the movie's name. Throws PlatformError.
QString saveWrittenMovie(const QString& raw, const QString& named, bool keepTracks)
{
    platform::media::MovieIndex index(raw);
    const QString movie = MovieSave::finish(index, raw, named) == MovieSave::Where::atDestination
                              ? named
                              : RecordingMoves::moveMovie(raw, named);
    const QString tracks = RecordingNames::tracksPath(raw);
    if (!QFileInfo::exists(tracks))
        return movie;
    if (!keepTracks) {
        QFile::remove(tracks);
        return movie;
    }
    // The movie is saved by now: a tracks file that cannot follow it stays
    // where it is, and the movie is not undone for it.
    try {
        keepTracksOf(tracks, movie);
    } catch (const std::exception& e) {
        Log::write("recovery: could not keep the tracks of " + raw + " beside " + movie + " (" + errorDescription(e) +
                   "); they stay in " + tracks);
    }
    return movie;
}

// The movie that a tracks file left without its raw goes with: the newest of
// its stamp that has none, else a free name of that stamp.
QString movieOfTracks(const QString& folder, const QString& stamp)
{
    const QString base = "Mervane " + stamp;
    const QFileInfoList movies =
        QDir(folder).entryInfoList({base + ".mp4", base + " *.mp4"}, QDir::Files | QDir::Hidden, QDir::Time);
    for (const QFileInfo& movie : movies)
        if (!movie.fileName().endsWith(".tracks.mp4") &&
            !QFileInfo::exists(RecordingNames::tracksPath(movie.filePath())))
            return movie.filePath();
    return folder + "/" + RecordingNames::freeMovieName(folder, stamp);
}

} // namespace

FragmentedMp4 inspectAndTrim(const QString& movie, const QString& logPrefix)
{
    FragmentedMp4 layout = FragmentedMp4::inspect(movie);
    if (!layout.isCut())
        return layout;
    try {
        layout.trim(movie);
        Log::write(QString("%1cut %2 after its last complete fragment (%3 of %4 bytes kept)")
                       .arg(logPrefix, movie)
                       .arg(layout.completeBytes)
                       .arg(layout.fileBytes));
    } catch (const std::exception& e) {
        layout.content = FragmentedMp4::Content::unknown;
        layout.problem = errorDescription(e);
    }
    return layout;
}

Leftovers find(const QString& temporaryFolder)
{
    Leftovers found;
    const QDir folder(temporaryFolder);
    // Names sort by stamp, so the oldest take is saved first.
    for (const QString& name : folder.entryList({"Mervane-*.mp4"}, QDir::Files | QDir::Hidden, QDir::Name)) {
        if (RecordingNames::stampOfRawName(name)) {
            found.raws.append(folder.filePath(name));
            continue;
        }
        // Tracks whose raw is there go with it; those without one are what a
        // save left between moving the movie and moving them.
        const QString raw = RecordingNames::rawOfTracksName(name);
        if (!raw.isEmpty() && !folder.exists(raw))
            found.tracks.append(folder.filePath(name));
    }
    for (const QString& name : folder.entryList({"Mervane-say-*.caf"}, QDir::Files | QDir::Hidden, QDir::Name))
        found.announcements.append(folder.filePath(name));
    return found;
}

void removeAnnouncements(const Leftovers& leftovers)
{
    if (leftovers.announcements.isEmpty())
        return;
    if (std::any_of(leftovers.raws.begin(), leftovers.raws.end(), heldByAnotherProcess)) {
        Log::write("recovery: another instance is recording; its announcement files stay");
        return;
    }
    for (const QString& file : leftovers.announcements)
        if (QFile::remove(file))
            Log::write("recovery: removed the announcement file " + file);
}

QCoro::Task<Outcome> recover(QString raw, QString folder, bool keepTracks)
{
    Outcome outcome;
    outcome.raw = raw;
    // Held until the raw is saved or left, so that no take (of any process)
    // and no other recovery is working on it meanwhile.
    if (!QFileInfo::exists(raw))
        co_return outcome;
    const auto lock = std::make_shared<FileLock>(raw, FileLock::Mode::exclusive);
    if (!lock->held()) {
        Log::write("recovery: " + raw + " belongs to a take in progress; left alone");
        outcome.kind = Outcome::Kind::inUse;
        co_return outcome;
    }

    // What the raw holds; a cut-short last fragment goes.
    auto inspecting = [raw] { return inspectAndTrim(raw, "recovery: "); };
    auto inspection = platform::inBackground(inspecting);
    const FragmentedMp4 layout = co_await inspection;
    if (layout.content == FragmentedMp4::Content::noMedia) {
        QFile::remove(raw);
        QFile::remove(RecordingNames::tracksPath(raw)); // no picture in them either
        Log::write("recovery: removed " + raw + " (not one picture in it)");
        outcome.kind = Outcome::Kind::removedEmpty;
        co_return outcome;
    }
    if (layout.content == FragmentedMp4::Content::unknown) {
        keep("read " + raw, layout.problem);
        co_return outcome;
    }

    // The movie, under the name its stamp gives, saved as a stop would.
    const QString named =
        folder + "/" +
        RecordingNames::freeMovieName(folder, *RecordingNames::stampOfRawName(QFileInfo(raw).fileName()));
    QString movie;
    bool mixed = false;
    try {
        // Room ahead of the ftyp: a movie written during its take was being
        // finished, which only this program's own reader can open now.
        auto checking = [raw, finishing = layout.roomBytes > 0] { return finishing || holdsTheSum(raw); };
        auto check = platform::inBackground(checking);
        if (co_await check) {
            auto saving = [raw, named, keepTracks] { return saveWrittenMovie(raw, named, keepTracks); };
            auto save = platform::inBackground(saving);
            movie = co_await save;
        } else {
            // The mixer replaces what is at its path: a name claimed first is our own.
            auto claiming = [named] { return RecordingMoves::claimMovie(named); };
            auto claim = platform::inBackground(claiming);
            movie = co_await claim;
            mixed = true;
            auto mixing = Mixer::mix(raw, movie, {});
            co_await mixing;
        }
        auto measuring = [movie] { return platform::media::MovieAsset(movie).duration().seconds(); };
        auto measure = platform::inBackground(measuring);
        outcome.seconds = co_await measure;
    } catch (const std::exception& e) {
        // Only what this recovery wrote goes: the mixer's file, in the name it claimed.
        if (mixed)
            QFile::remove(movie);
        keep("save " + raw + " as " + (movie.isEmpty() ? named : movie), errorDescription(e));
        co_return outcome;
    }
    outcome.kind = Outcome::Kind::recovered;
    outcome.movie = movie;
    Log::write("recovery: saved " + raw + " as " + movie);

    // A mixed raw itself, as after a save.
    if (!mixed) {
        co_return outcome;
    } else if (keepTracks) {
        auto moving = [raw, movie] { return RecordingMoves::moveTracks(raw, movie); };
        auto move = platform::inBackground(moving);
        try {
            const QString tracks = co_await move;
            Log::write("recovery: kept the tracks of " + raw + " as " + tracks);
        } catch (const std::exception& e) {
            Log::write("recovery: could not keep the tracks of " + raw + " beside " + movie + " (" +
                       errorDescription(e) + "); the raw stays");
        }
    } else {
        QFile::remove(raw);
    }
    co_return outcome;
}

QCoro::Task<> recoverTracks(QString tracks, QString folder, bool keepTracks)
{
    // A take of another process that is saving right now holds its tracks.
    const auto lock = std::make_shared<FileLock>(tracks, FileLock::Mode::exclusive);
    if (!lock->held()) {
        Log::write("recovery: " + tracks + " belongs to a take being saved; left alone");
        co_return;
    }
    if (!keepTracks) {
        if (QFile::remove(tracks))
            Log::write("recovery: removed the tracks file " + tracks + " (keepTracks is off)");
        co_return;
    }
    const QString stamp =
        *RecordingNames::stampOfRawName(RecordingNames::rawOfTracksName(QFileInfo(tracks).fileName()));
    auto moving = [tracks, folder, stamp, lock] { return keepTracksOf(tracks, movieOfTracks(folder, stamp)); };
    auto move = platform::inBackground(moving);
    try {
        co_await move;
    } catch (const std::exception& e) {
        keep("keep the tracks file " + tracks, errorDescription(e));
    }
}

} // namespace TakeRecovery
