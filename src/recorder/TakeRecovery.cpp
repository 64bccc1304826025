#include "recorder/TakeRecovery.h"

#include "audio/Mixer.h"
#include "capture/RecError.h"
#include "platform/core/Background.h"
#include "platform/core/FileLock.h"
#include "platform/core/Log.h"
#include "platform/core/PlatformError.h"
#include "platform/media/FragmentedMp4.h"
#include "platform/media/MovieAsset.h"
#include "platform/media/MovieIndex.h"
#include "recorder/MovieSave.h"
#include "recorder/Recorder.h"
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

// On a pool thread: what the raw holds, cut to its last complete fragment.
FragmentedMp4 inspectAndTrim(const QString& raw)
{
    FragmentedMp4 layout = FragmentedMp4::inspect(raw);
    if (!layout.isCut())
        return layout;
    try {
        layout.trim(raw);
        Log::write(QString("recovery: cut %1 after its last complete fragment (%2 of %3 bytes kept)")
                       .arg(raw)
                       .arg(layout.completeBytes)
                       .arg(layout.fileBytes));
    } catch (const std::exception& e) {
        layout.content = FragmentedMp4::Content::unknown;
        layout.problem = errorDescription(e);
    }
    return layout;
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

// On a pool thread: a movie written during its take needs no mix, only its
// whole-movie index and a move. The tracks written beside it go the same way,
// or are dropped. Throws PlatformError.
void saveWrittenMovie(const QString& raw, const QString& movie, bool keepTracks)
{
    platform::media::MovieIndex index(raw);
    if (MovieSave::finish(index, raw, movie) == MovieSave::Where::inPlace) {
        QFile file(raw);
        if (!file.rename(movie))
            throw platform::PlatformError(file.errorString());
    }
    const QString tracks = RecordingNames::tracksPath(raw);
    if (!QFileInfo::exists(tracks))
        return;
    if (!keepTracks) {
        QFile::remove(tracks);
        return;
    }
    // The movie is saved by now: a tracks file that cannot follow it stays
    // where it is, and the movie is not undone for it.
    try {
        platform::media::MovieIndex tracksIndex(tracks);
        const QString kept = RecordingNames::tracksPath(movie);
        if (MovieSave::finish(tracksIndex, tracks, kept) == MovieSave::Where::atDestination ||
            QFile::rename(tracks, kept))
            return;
    } catch (const std::exception& e) {
        Log::write("recovery: " + errorDescription(e));
    }
    Log::write("recovery: could not keep the tracks of " + raw + " as " + RecordingNames::tracksPath(movie) +
               "; they stay in " + tracks);
}

} // namespace

Leftovers find(const QString& temporaryFolder)
{
    Leftovers found;
    const QDir folder(temporaryFolder);
    // Names sort by stamp, so the oldest take is saved first.
    for (const QString& name : folder.entryList({"Mervane-*.mp4"}, QDir::Files | QDir::Hidden, QDir::Name))
        if (RecordingNames::stampOfRawName(name))
            found.raws.append(folder.filePath(name));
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
    auto inspecting = [raw] { return inspectAndTrim(raw); };
    auto inspection = platform::inBackground(inspecting);
    const FragmentedMp4 layout = co_await inspection;
    if (layout.content == FragmentedMp4::Content::noMedia) {
        QFile::remove(raw);
        Log::write("recovery: removed " + raw + " (not one picture in it)");
        outcome.kind = Outcome::Kind::removedEmpty;
        co_return outcome;
    }
    if (layout.content == FragmentedMp4::Content::unknown) {
        keep("read " + raw, layout.problem);
        co_return outcome;
    }

    // The movie, under the name its stamp gives, saved as a stop would.
    const QString movie =
        folder + "/" +
        RecordingNames::freeMovieName(folder, *RecordingNames::stampOfRawName(QFileInfo(raw).fileName()));
    bool written = false;
    try {
        // Room ahead of the ftyp: a movie written during its take was being
        // finished, which only this program's own reader can open now.
        auto checking = [raw, finishing = layout.roomBytes > 0] { return finishing || holdsTheSum(raw); };
        auto check = platform::inBackground(checking);
        if (co_await check) {
            auto saving = [raw, movie, keepTracks] { saveWrittenMovie(raw, movie, keepTracks); };
            auto save = platform::inBackground(saving);
            co_await save;
            written = true;
        } else {
            auto mixing = Mixer::mix(raw, movie, {});
            co_await mixing;
        }
        auto measuring = [movie] { return platform::media::MovieAsset(movie).duration().seconds(); };
        auto measure = platform::inBackground(measuring);
        outcome.seconds = co_await measure;
    } catch (const std::exception& e) {
        if (!written)
            QFile::remove(movie);
        keep("save " + raw + " as " + movie, errorDescription(e));
        co_return outcome;
    }
    outcome.kind = Outcome::Kind::recovered;
    outcome.movie = movie;
    Log::write("recovery: saved " + raw + " as " + movie);

    // The raw itself, as after a save.
    if (written) {
        co_return outcome;
    } else if (keepTracks) {
        const QString tracks = RecordingNames::tracksPath(movie);
        QFile file(raw);
        if (file.rename(tracks))
            Log::write("recovery: kept the tracks of " + raw + " as " + tracks);
        else
            Log::write("recovery: could not keep the tracks of " + raw + " as " + tracks + " (" + file.errorString() +
                       "); the raw stays");
    } else {
        QFile::remove(raw);
    }
    co_return outcome;
}

} // namespace TakeRecovery
