#include "recorder/Recorder.h"

#include "audio/Mixer.h"
#include "audio/Speaker.h"
#include "capture/CaptureSession.h"
#include "platform/core/RecError.h"
#include "platform/core/Background.h"
#include "platform/core/Log.h"
#include "platform/core/PlatformError.h"
#include "platform/media/FragmentedMp4.h"
#include "platform/media/MovieAsset.h"
#include "platform/media/MovieIndex.h"
#include "recorder/DiskSpaceWatch.h"
#include "recorder/MovieIndexFollower.h"
#include "recorder/MovieSave.h"
#include "recorder/RecordingMoves.h"
#include "recorder/RecordingNames.h"
#include "recorder/TakeRecovery.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>

#include <qcoro/qcorotimer.h>

#include <chrono>

// Stop and save: every step runs on the main thread; the waits for the speech,
// the capture and the mixer suspend without blocking it.

namespace {

using namespace std::chrono_literals;
using platform::media::FragmentedMp4;

constexpr auto kAfterClosingSpeech = 300ms;
// A loss shorter than this at the end of a take is not a loss worth a number.
constexpr double kLostSecondsShown = 0.1;

// Off the main thread: after a failed save only the raw movie is kept, when
// it holds a picture: the next launch saves it again, without announcements,
// so their files would only be left behind. One without a picture is removed
// now, as the next launch would. Gives the raw movie's path when it is kept.
std::optional<QString> keepOnlyRaw(const QString& raw, const QList<Mixer::Extra>& extras)
{
    for (const auto& extra : extras)
        QFile::remove(extra.url);
    if (!QFileInfo::exists(raw))
        return std::nullopt;
    if (FragmentedMp4::inspect(raw).content == FragmentedMp4::Content::noMedia) {
        QFile::remove(raw);
        QFile::remove(RecordingNames::tracksPath(raw));
        Log::write("nothing of the take reached " + raw + "; removed");
        return std::nullopt;
    }
    Log::write("kept unsaved take: " + raw);
    return raw;
}

// Off the main thread, after a writer that failed at its end: its files are
// cut back to their last complete fragment, which every reader opens. True
// when the movie holds a picture to save.
bool cutToLastFragment(const QStringList& files)
{
    bool pictured = false;
    for (const QString& file : files) {
        const FragmentedMp4 layout = TakeRecovery::inspectAndTrim(file, "stop: ");
        if (file == files.first())
            pictured = layout.content == FragmentedMp4::Content::fragments;
    }
    return pictured;
}

// What the message adds when the end of a take could not be written: how
// much of it the movie holds.
QString lostEndText(const QString& error, std::optional<double> keptSeconds, double recordedSeconds)
{
    const QString lost = "The end of the recording could not be written (" + error + ")";
    if (!keptSeconds)
        return lost + ".";
    const double lostSeconds = recordedSeconds - *keptSeconds;
    if (lostSeconds < kLostSecondsShown)
        return "The recording's file could not be finished (" + error + "), but the movie holds all of it.";
    return lost + ": the movie stops at " + Recorder::format(*keptSeconds) +
           QString::asprintf(", %.1f s before the recording did.", lostSeconds);
}

// Off the main thread: the length of a saved movie, none when it cannot be read.
std::optional<double> movieSeconds(const QString& movie)
{
    try {
        return platform::media::MovieAsset(movie).duration().seconds();
    } catch (const std::exception& e) {
        Log::write("could not read the length of " + movie + ": " + errorDescription(e));
        return std::nullopt;
    }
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
    // A take stopped while paused saves what it has: the closing words are
    // captured after it, where the take left off.
    resume();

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
        takeIndex(tracksFollower_, session->tracksFile().value_or(QString()));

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
            const double at = session->videoTimeNow().value_or(elapsed_);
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

    // The end of the take, in the movie's time, for what a failed writer lost.
    const double recorded = session->videoTimeNow().value_or(0);
    QElapsedTimer saveClock;
    saveClock.start();
    std::optional<QString> failure;  // the save failed: why
    std::optional<QString> writeEnd; // the writer failed, mid-take or at its end: why
    try {
        auto stopping = session->stop();
        co_await stopping;
    } catch (const std::exception& e) {
        writeEnd = errorDescription(e);
    }
    if (writeEnd) {
        // The files still play up to their last complete fragment: that much
        // is saved, and the message says what was lost.
        QStringList files{session->url()};
        if (const std::optional<QString> tracks = session->tracksFile())
            files.append(*tracks);
        auto cutting = [files] { return cutToLastFragment(files); };
        auto cut = platform::inBackground(cutting);
        if (co_await cut)
            Log::write("stop: " + *writeEnd + "; saving what reached the movie");
        else
            failure = std::exchange(writeEnd, std::nullopt);
    }
    Log::write(QString::asprintf("capture ended and its files closed in %.2f s", saveClock.elapsed() / 1000.0));
    if (!failure) {
        try {
            saveClock.restart();
            auto saving = saveMovie(session, RecordingNames::freeMoviePath(out), extras, movieIndex);
            out = co_await saving;
            outURL_ = out;
            Log::write(QString::asprintf("movie saved in %.2f s", saveClock.elapsed() / 1000.0));
        } catch (const std::exception& e) {
            failure = errorDescription(e);
        }
    }
    if (failure) {
        announcement_.reset();
        auto keeping = [raw = session->url(), extras] { return keepOnlyRaw(raw, extras); };
        auto kept = platform::inBackground(keeping);
        saveFailed(*failure, co_await kept);
        co_return;
    }

    // The announcement files were only needed for the mix.
    for (const auto& extra : extras)
        QFile::remove(extra.url);
    announcement_.reset();

    // The raw take, or the separate tracks written beside the movie, stays
    // beside it when asked now.
    std::optional<QString> tracksNote;
    try {
        if (session->output().liveMix) {
            auto keeping = keepOrDropTracks(session, out, tracksIndex);
            tracksNote = co_await keeping;
        } else if (keepTracks()) {
            auto moving = [raw = session->url(), out] { return RecordingMoves::moveTracks(raw, out); };
            auto move = platform::inBackground(moving);
            co_await move;
        } else {
            QFile::remove(session->url());
        }
    } catch (const std::exception& e) {
        failure = errorDescription(e);
    }
    if (failure) {
        saveFailed(*failure);
        co_return;
    }

    // Saved; what the movie lacks is said with it.
    QString text = (note ? *note + "\n" : QString()) + "Saved " + QFileInfo(out).fileName() + " (" + format(dur) + ")";
    bool endLost = false;
    if (writeEnd) {
        auto measuring = [out] { return movieSeconds(out); };
        auto measure = platform::inBackground(measuring);
        const std::optional<double> kept = co_await measure;
        Log::write(
            QString::asprintf("stop: the movie holds %.2f s of the %.2f s recorded", kept.value_or(-1), recorded));
        text += "\n" + lostEndText(*writeEnd, kept, recorded);
        endLost = !kept || recorded - *kept >= kLostSecondsShown;
    }
    if (tracksNote)
        text += "\n" + *tracksNote;
    setLastFile(out);
    setMessage(text);
    // The closing words are spoken now when they could not be during the take.
    if (!spokeClosing)
        speaker_->announce(closingText);
    if (endLost)
        speaker_->announce("The end of the recording was lost.");
    setState(State::idle);
}

QCoro::Task<QString> Recorder::saveMovie(std::shared_ptr<CaptureSession> session, QString out,
                                         QList<Mixer::Extra> extras, std::shared_ptr<platform::media::MovieIndex> index)
{
    if (!session->output().liveMix) {
        auto mixing = mixInto(session->url(), out, extras);
        co_return co_await mixing;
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
        auto mixing = mixInto(session->url(), out, missing);
        const QString mixed = co_await mixing;
        QFile::remove(session->url());
        co_return mixed;
    }
    if (*indexed == MovieSave::Where::atDestination)
        co_return out;
    // Across file systems the rename becomes a copy: off the main thread.
    auto moving = [from = session->url(), out] { return RecordingMoves::moveMovie(from, out); };
    auto renaming = platform::inBackground(moving);
    co_return co_await renaming;
}

QCoro::Task<QString> Recorder::mixInto(QString raw, QString out, QList<Mixer::Extra> extras)
{
    // The mixer replaces what is at its path: a name claimed first is our own.
    auto claiming = [out] { return RecordingMoves::claimMovie(out); };
    auto claim = platform::inBackground(claiming);
    const QString movie = co_await claim;
    std::optional<QString> failure;
    try {
        auto mixing = Mixer::mix(raw, movie, extras);
        co_await mixing;
    } catch (const std::exception& e) {
        failure = errorDescription(e);
    }
    if (!failure)
        co_return movie;
    QFile::remove(movie);
    throw platform::PlatformError(*failure);
}

QCoro::Task<std::optional<QString>> Recorder::keepOrDropTracks(std::shared_ptr<CaptureSession> session, QString out,
                                                               std::shared_ptr<platform::media::MovieIndex> index)
{
    const std::optional<QString> written = session->tracksFile();
    if (!written) {
        // Written from the start of every such take, they are missing only
        // when they were dropped to make room.
        if (!keepTracks())
            co_return std::nullopt;
        Log::write("no tracks file: it was dropped during the take to make room on the disk");
        co_return QString("The separate voice tracks could not be kept: they were dropped during the recording "
                          "to make room on the disk.");
    }
    if (!keepTracks()) {
        QFile::remove(*written);
        co_return std::nullopt;
    }
    auto moving = [index, from = *written, out] {
        // Unindexed, the tracks file still plays, fragment by fragment.
        const QString beside = RecordingNames::tracksPath(out);
        if (writePlainIndex(*index, from, beside) == MovieSave::Where::atDestination)
            return beside;
        return RecordingMoves::moveTracks(from, out);
    };
    auto renaming = platform::inBackground(moving);
    co_await renaming;
    co_return std::nullopt;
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
