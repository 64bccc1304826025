#include "recorder/Recorder.h"

#include "audio/Mixer.h"
#include "audio/Speaker.h"
#include "capture/CaptureSession.h"
#include "capture/RecError.h"
#include "platform/core/Background.h"
#include "platform/core/Log.h"
#include "platform/core/PlatformError.h"
#include "platform/media/MovieIndex.h"
#include "recorder/DiskSpaceWatch.h"
#include "recorder/MovieIndexFollower.h"
#include "recorder/MovieSave.h"
#include "recorder/RecordingNames.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>

#include <qcoro/qcorotimer.h>

#include <chrono>

// Stop and save: every step runs on the main thread; the waits for the speech,
// the capture and the mixer suspend without blocking it.

namespace {

using namespace std::chrono_literals;

constexpr auto kAfterClosingSpeech = 300ms;

// After a failed save only the raw movie is kept: the next launch saves it
// again, without announcements, so their files would only be left behind.
// Gives the raw movie's path when there is one to keep.
std::optional<QString> keepOnlyRaw(const QString& raw, const QList<Mixer::Extra>& extras)
{
    for (const auto& extra : extras)
        QFile::remove(extra.url);
    if (!QFileInfo::exists(raw))
        return std::nullopt;
    Log::write("kept unsaved take: " + raw);
    return raw;
}

// Moves a finished file; never over an existing one. Throws PlatformError.
void moveFile(const QString& from, const QString& to)
{
    QFile file(from);
    if (file.rename(to))
        return;
    // Across file systems the rename is a copy, which a full disk cuts short;
    // the name was free, so what is there is the cut copy.
    QFile::remove(to);
    throw platform::PlatformError(file.errorString());
}

// Off the main thread: reads the fragments the follower has not read yet and
// gives the movie its index on its way to `destination`; where it is then.
// Nothing, and the file still a fragmented movie, when it could not be written.
std::optional<MovieSave::Where> writePlainIndex(platform::media::MovieIndex& index, const QString& movie,
                                                const QString& destination)
{
    try {
        Log::write(QString("index of %1: %2 fragments read during the take").arg(movie).arg(index.fragmentsRead()));
        return MovieSave::finish(index, movie, destination);
    } catch (const std::exception& e) {
        Log::write("could not give " + movie + " its index where it lies (" + errorDescription(e) +
                   "); it is mixed instead");
        return std::nullopt;
    }
}

// The index a follower kept during the take, or one that reads the file whole.
std::shared_ptr<platform::media::MovieIndex> takeIndex(std::unique_ptr<MovieIndexFollower>& follower,
                                                       const QString& file)
{
    std::shared_ptr<platform::media::MovieIndex> index =
        follower ? follower->index() : std::make_shared<platform::media::MovieIndex>(file);
    follower.reset();
    return index;
}

} // namespace

QCoro::Task<> Recorder::stop(std::optional<QString> note)
{
    if (state_ != State::recording || !session_ || !outURL_)
        co_return;
    const std::shared_ptr<CaptureSession> session = session_;
    QString out = *outURL_;

    // Saving from here on: the elapsed clock stops and the session is no longer the Recorder's.
    Log::write("stop after " + format(elapsed_) + ", mic buffers=" + QString::number(session->micSamples()));
    setState(State::saving);
    const double dur = elapsed_;
    if (timer_) {
        timer_->stop();
        timer_->deleteLater();
        timer_ = nullptr;
    }
    diskWatch_.reset();
    session_.reset();
    const std::shared_ptr<platform::media::MovieIndex> movieIndex = takeIndex(movieFollower_, session->url());
    const std::shared_ptr<platform::media::MovieIndex> tracksIndex =
        takeIndex(tracksFollower_, session->output().tracksUrl.value_or(QString()));

    // The opening announcement, when one was rendered, goes into the mix.
    QList<Mixer::Extra> extras;
    if (announcement_)
        extras.append({*announcement_, announcementAt_});

    // The closing words are spoken while the capture still runs, so they are
    // heard in the movie where they were said.
    const QString closingText = "Saved. " + Speaker::spokenDuration(dur) + ".";
    bool spokeClosing = false;
    if (!note && startDate_) {
        // Tasks are named before they are awaited: GCC 12 mishandles temporaries
        // inside a co_await expression.
        QElapsedTimer renderClock;
        renderClock.start();
        auto rendering = speaker_->render(closingText);
        const std::optional<QString> closingFile = co_await rendering;
        Log::write(QString::asprintf("closing words rendered in %.2f s", renderClock.elapsed() / 1000.0));
        if (closingFile) {
            const double at = session->videoTimeNow().value_or(startClock_.elapsed() / 1000.0);
            Log::write(QString::asprintf("closing announcement at %.2f s", at));
            extras.append({*closingFile, at});
            // Queued into the live sound while the words are being spoken.
            auto placing = session->addAnnouncement(*closingFile, at);
            auto speaking = speaker_->say(closingText);
            co_await speaking;
            co_await placing;
            co_await QCoro::sleepFor(kAfterClosingSpeech);
            spokeClosing = true;
        }
    }

    try {
        // A file that appeared under our name during the take is never replaced.
        QElapsedTimer saveClock;
        saveClock.start();
        auto stopping = session->stop();
        try {
            co_await stopping;
        } catch (const std::exception& e) {
            // A raw movie whose writing failed mid-take (a full disk) still
            // plays up to its last complete fragment: that much is saved.
            if (QFileInfo(session->url()).size() <= 0)
                throw;
            Log::write("stop: " + errorDescription(e) + "; saving what reached the raw movie");
        }
        Log::write(QString::asprintf("capture ended and its files closed in %.2f s", saveClock.elapsed() / 1000.0));
        saveClock.restart();
        out = RecordingNames::freeMoviePath(out);
        outURL_ = out;
        auto saving = saveMovie(session, out, extras, movieIndex);
        co_await saving;
        Log::write(QString::asprintf("movie saved in %.2f s", saveClock.elapsed() / 1000.0));
    } catch (const std::exception& e) {
        announcement_.reset();
        saveFailed(errorDescription(e), keepOnlyRaw(session->url(), extras));
        co_return;
    }

    // The announcement files were only needed for the mix.
    for (const auto& extra : extras)
        QFile::remove(extra.url);
    announcement_.reset();

    // The raw take, with its separate tracks, stays beside the movie when asked.
    if (session->output().liveMix) {
        try {
            auto keeping = keepOrDropTracks(session, out, tracksIndex);
            co_await keeping;
        } catch (const std::exception& e) {
            saveFailed(errorDescription(e));
            co_return;
        }
    } else if (keepTracks()) {
        const QString tracks = RecordingNames::tracksPath(out);
        QFile::remove(tracks);
        QFile raw(session->url());
        if (!raw.rename(tracks)) {
            saveFailed(raw.errorString());
            co_return;
        }
    } else {
        QFile::remove(session->url());
    }

    // Saved: the closing words are spoken now when they could not be during the take.
    setLastFile(out);
    setMessage((note ? *note + "\n" : QString()) + "Saved " + QFileInfo(out).fileName() + " (" + format(dur) + ")");
    if (!spokeClosing)
        speaker_->announce(closingText);
    setState(State::idle);
}

QCoro::Task<> Recorder::saveMovie(std::shared_ptr<CaptureSession> session, QString out, QList<Mixer::Extra> extras,
                                  std::shared_ptr<platform::media::MovieIndex> index)
{
    if (!session->output().liveMix) {
        auto mixing = Mixer::mix(session->url(), out, extras);
        co_await mixing;
        co_return;
    }
    // The movie is complete already: saving it is giving it a whole-movie
    // index where it lies, and a rename. Announcements the live sound could
    // not take (their place had passed, or the file could not be read), or a
    // disk with no room left for the index, send it through the mixer into
    // the recordings folder instead, the way a raw take is saved.
    const std::set<QString> placed = session->placedAnnouncements();
    QList<Mixer::Extra> missing;
    for (const Mixer::Extra& extra : extras)
        if (!placed.count(extra.url))
            missing.append(extra);
    std::optional<MovieSave::Where> indexed;
    if (missing.isEmpty()) {
        auto write = [index, url = session->url(), out] { return writePlainIndex(*index, url, out); };
        auto indexing = platform::inBackground(write);
        indexed = co_await indexing;
    } else {
        Log::write("announcements mixed after the take: " + QString::number(missing.size()));
    }
    if (!indexed) {
        auto mixing = Mixer::mix(session->url(), out, missing);
        co_await mixing;
        QFile::remove(session->url());
        co_return;
    }
    if (*indexed == MovieSave::Where::atDestination)
        co_return;
    // Across file systems the rename becomes a copy: off the main thread.
    auto moving = [from = session->url(), out] { moveFile(from, out); };
    auto renaming = platform::inBackground(moving);
    co_await renaming;
}

QCoro::Task<> Recorder::keepOrDropTracks(std::shared_ptr<CaptureSession> session, QString out,
                                         std::shared_ptr<platform::media::MovieIndex> index)
{
    const std::optional<QString> written = session->output().tracksUrl;
    if (!written) {
        if (keepTracks())
            Log::write("no tracks file: keepTracks was off when the take started");
        co_return;
    }
    if (!keepTracks()) {
        QFile::remove(*written);
        co_return;
    }
    auto moving = [index, from = *written, to = RecordingNames::tracksPath(out)] {
        // Unindexed, the tracks file still plays, fragment by fragment.
        QFile::remove(to);
        if (writePlainIndex(*index, from, to) != MovieSave::Where::atDestination)
            moveFile(from, to);
    };
    auto renaming = platform::inBackground(moving);
    co_await renaming;
}

void Recorder::saveFailed(const QString& description, const std::optional<QString>& keptRaw)
{
    QString text = "Save failed: " + description;
    if (keptRaw)
        text += "\nThe recording is kept in " + *keptRaw + "; Mervane tries to save it again when it next starts.";
    setMessage(text);
    speaker_->announce("Sorry, saving failed.");
    setState(State::idle);
}
