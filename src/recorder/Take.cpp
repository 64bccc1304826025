#include "recorder/Take.h"

#include "audio/Speaker.h"
#include "capture/CaptureSession.h"
#include "platform/core/Background.h"
#include "platform/core/Log.h"
#include "platform/core/PlatformError.h"
#include "platform/core/RecError.h"
#include "platform/desktop/Desktop.h"
#include "platform/desktop/Paths.h"
#include "platform/media/FragmentedMp4.h"
#include "platform/media/MovieAsset.h"
#include "platform/media/MovieIndex.h"
#include "platform/screen/ScreenAccessError.h"
#include "platform/screen/ScreenService.h"
#include "recorder/ClosingWords.h"
#include "recorder/DiskSpaceWatch.h"
#include "recorder/MovieIndexFollower.h"
#include "recorder/MovieSave.h"
#include "recorder/PortalGate.h"
#include "recorder/RecorderSink.h"
#include "recorder/RecordingMoves.h"
#include "recorder/RecordingNames.h"
#include "recorder/SavedChoices.h"
#include "recorder/SourceFilter.h"
#include "recorder/TakeFormat.h"
#include "recorder/TakeRecovery.h"
#include "recorder/TakeTexts.h"
#include "capture/MakeFilter.h"
#include "sources/Devices.h"
#include "sources/ScreenSources.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QTimer>

#include <qcoro/qcorotimer.h>

#include <chrono>
#include <utility>

namespace {

using namespace std::chrono_literals;
using platform::media::FragmentedMp4;

// The elapsed time shown while a take records is renewed this often.
constexpr int kElapsedTickMs = 500;
constexpr auto kOpeningDelay = 500ms;
constexpr double kOpeningFallbackSeconds = 0.5;
constexpr auto kAfterClosingSpeech = 300ms;
// A loss shorter than this at the end of a take is not a loss worth a number.
constexpr double kLostSecondsShown = 0.1;
// How often the recovery looks whether a take started meanwhile has ended, so
// that its message is not replaced while it is shown.
constexpr auto kBusyPollInterval = 500ms;
// PulseAudio has no microphone permission: access is always authorized.
constexpr int kMicAuthorized = 3;

const char* const kScreenAccessSpoken = QT_TRANSLATE_NOOP("Spoken", "Please allow screen recording for Mervane.");

// What is wrong when the screen cannot be read, and what the user can do.
QString screenAccessMessage(const std::exception& error)
{
    using Reason = platform::ScreenAccessError::Reason;
    const auto* access = dynamic_cast<const platform::ScreenAccessError*>(&error);
    const QString detail = errorDescription(error);
    switch (access ? access->reason() : Reason::noDisplay) {
    case Reason::noPortal:
        return QCoreApplication::translate("Take",
                                           "This desktop offers no screen sharing (%1). Install xdg-desktop-portal "
                                           "and your desktop's portal (xdg-desktop-portal-gnome, -kde or -wlr), "
                                           "log in again, then try again.")
            .arg(detail);
    case Reason::refused:
        return QCoreApplication::translate("Take", "The desktop refused to share the screen (%1). Click Record "
                                                   "again and choose what to share in the desktop's dialog.")
            .arg(detail);
    case Reason::noDisplay:
        break;
    }
    return QCoreApplication::translate("Take", "Mervane cannot read the screen (%1). Start Mervane from your "
                                               "desktop session, where it can reach the display, then try again.")
        .arg(detail);
}

// The stream settings of a take, besides its picture format (the session's):
// the cursor as the user chose, the application's sound without our own, and
// the microphone only when one was resolved.
platform::StreamConfiguration streamConfiguration(const FilterResult& f,
                                                  const platform::ShareableContent& content, const QString& appName,
                                                  const std::optional<QString>& micID, bool showCursor)
{
    platform::StreamConfiguration c;
    if (f.isWindow)
        c.ignoreShadowsSingleWindow = true;
    c.showsCursor = showCursor;
    c.queueDepth = 8;
    c.capturesAudio = true;
    c.excludesCurrentProcessAudio = true;
    c.sampleRate = 48000;
    c.channelCount = 2;
    if (micID) {
        c.captureMicrophone = true;
        c.microphoneCaptureDeviceID = *micID;
    }
    // A window's sound is its application's only, even when its process is
    // unknown: a window the desktop shares says nothing of its owner, and is
    // heard by the name the user chose it by.
    c.audioOfOneApplication = f.isWindow;
    if (f.isWindow && f.filter.chosenByDesktop)
        c.audioApplicationName = appName;
    if (f.isWindow)
        for (const auto& w : content.windows)
            if (w.windowID == f.filter.windowID && w.owningApplication) {
                c.audioProcessID = w.owningApplication->processID;
                c.audioApplicationName = w.owningApplication->applicationName;
            }
    return c;
}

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
// The recordings folder, deleted during the take (by hand, by a clean-up
// tool), is made again for the movie; when it cannot be, the save says why.
void remakeMissingFolder(const QString& folder)
{
    if (QFileInfo::exists(folder))
        return;
    if (QDir().mkpath(folder))
        Log::write("stop: the recordings folder " + folder + " was gone; made again");
    else
        Log::write("stop: the recordings folder " + folder + " is gone and could not be made again");
}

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
    if (!keptSeconds)
        return QCoreApplication::translate("Take", "The end of the recording could not be written (%1).").arg(error);
    const double lostSeconds = recordedSeconds - *keptSeconds;
    if (lostSeconds < kLostSecondsShown)
        return QCoreApplication::translate("Take",
                                           "The recording's file could not be finished (%1), but the movie holds all of it.")
            .arg(error);
    // Seconds with the user's decimal sign, as the rest of the sentence is theirs.
    return QCoreApplication::translate("Take", "The end of the recording could not be written (%1): the movie stops "
                                               "at %2, %3 s before the recording did.")
        .arg(error, TakeTexts::elapsed(*keptSeconds), QLocale().toString(lostSeconds, 'f', 1));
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

QString recoveredText(const QStringList& movies)
{
    if (movies.size() == 1)
        return QCoreApplication::translate("Take", "Recovered %1 from an interrupted take").arg(movies.first());
    return QCoreApplication::translate("Take", "Recovered %1 interrupted takes: %2")
        .arg(QString::number(movies.size()), movies.join(", "));
}

} // namespace

Take::Take(Setup setup, QObject* parent)
    : QObject(parent), services_(std::move(setup.services)), choices_(setup.choices), portal_(setup.portal),
      speaker_(setup.speaker), folder_(std::move(setup.folder)), sink_(setup.sink),
      sourceName_(std::move(setup.sourceName))
{
}

Take::~Take() = default;

bool Take::pause()
{
    if (sink_.state() != TakeState::recording || !session_ || sink_.paused() || !session_->pause())
        return false;
    Log::write("pause after " + TakeTexts::elapsed(sink_.elapsed()));
    sink_.setPaused(true);
    return true;
}

bool Take::resume()
{
    if (sink_.state() != TakeState::recording || !session_ || !sink_.paused() || !session_->resume())
        return false;
    Log::write("resume after " + TakeTexts::elapsed(sink_.elapsed()));
    sink_.setPaused(false);
    return true;
}

double Take::takeSeconds() const
{
    const double paused = session_ ? session_->pausedSeconds() : 0;
    return std::max(0.0, startClock_.elapsed() / 1000.0 - paused);
}

std::optional<SoundLevels> Take::takeLevels()
{
    if (sink_.state() != TakeState::recording || !session_)
        return std::nullopt;
    return session_->takeLevels();
}

void Take::setMicMuted(bool on)
{
    if (session_)
        session_->setMicMuted(on);
}

// --- Start ---------------------------------------------------------------------

void Take::toggle()
{
    switch (sink_.state()) {
    case TakeState::idle:
        start();
        return;
    case TakeState::recording:
        stop();
        return;
    case TakeState::starting:
    case TakeState::saving:
        return;
    }
}

QCoro::Task<> Take::start()
{
    if (sink_.state() != TakeState::idle)
        co_return;
    sink_.setState(TakeState::starting);
    sink_.setMessage(std::nullopt);
    // A take reads its settings as it begins: the file as it is now, edited
    // by hand or by another program since this one last read it.
    choices_.reload();

    const bool screenAccess = services_.screen && services_.screen->preflightAccess();
    Log::write("start: source=" + choices_.sourceID() + " mic=" + choices_.micID() +
               " screenAccess=" + (screenAccess ? "true" : "false") + " micAccess=" + QString::number(kMicAuthorized));

    try {
        // The microphone; on PulseAudio there is no permission to ask for.
        const std::optional<RecordingMic> mic = resolveRecordingMic();

        // What can be captured right now.
        platform::ShareableContent content;
        try {
            if (!services_.screen)
                throw platform::ScreenAccessError(platform::ScreenAccessError::Reason::noDisplay,
                                                  "No screen-capture service");
            auto screen = services_.screen;
            // Named first: GCC 12 mishandles temporaries inside a co_await expression.
            auto snapshot = [screen] { return screen->shareableContent(false, true); };
            auto listing = platform::inBackground(snapshot);
            content = co_await listing;
        } catch (const std::exception& e) {
            Log::write("screen capture access error: " + errorDescription(e));
            if (services_.desktop)
                services_.desktop->openPrivacy("Privacy_ScreenCapture");
            throw RecError(screenAccessMessage(e), platform::Phrase{kScreenAccessSpoken});
        }

        // What to capture, and the stream settings for it; a source the
        // desktop shares is settled first (its dialog, or the kept token).
        FilterResult filter = sourceFilter(services_, choices_.sourceID(), choices_.area(), content);
        if (filter.filter.chosenByDesktop) {
            try {
                co_await bindDesktopChoice(filter);
            } catch (const platform::ScreenAccessError& e) {
                Log::write("screen capture access error: " + errorDescription(e));
                throw RecError(screenAccessMessage(e), platform::Phrase{kScreenAccessSpoken});
            }
        }
        const QString source = choices_.sourceID();
        const QString shortName = ScreenSources::shortName(source);
        const platform::media::PictureFormat format = takeFormat(filter, choices_);
        const auto config = streamConfiguration(filter, content, shortName,
                                                mic ? std::optional<QString>(mic->id) : std::nullopt,
                                                choices_.showCursor());
        // Before anything is written: a take that cannot be kept is not begun.
        DiskSpaceWatch::requireRoomToStart({platform::Paths::temporaryFolder(), folder_},
                                           DiskSpaceWatch::takeBytesPerSecond(format));

        // The opening words name the source.
        const QString openingText = speaker_.words(ScreenSources::openingText(source));

        // A failed rendering only leaves the opening words out.
        auto rendering = speaker_.render(openingText);
        announcement_ = co_await rendering;

        // One stamp names both files.
        const QString stampText = RecordingNames::stamp(QDateTime::currentDateTime());
        const QString temporary = platform::Paths::temporaryFolder();
        const QString rawURL = temporary + "/" + RecordingNames::freeRawName(temporary, stampText);
        outURL_ = folder_ + "/" + RecordingNames::freeMovieName(folder_, stampText);

        // The capture session; a stop it did not ask for saves the take like
        // the user's own. Written live, the movie takes the raw take's place in
        // the temporary folder until it is saved; the raw tracks go beside it
        // whatever keepTracks says now, since it is read when the take is
        // saved (they are dropped there, or earlier when the disk runs low).
        CaptureSession::Output output;
        if (savePath_ == SavePath::live) {
            output.liveMix = true;
            output.tracksUrl = RecordingNames::tracksPath(rawURL);
        }
        auto session = std::make_shared<CaptureSession>(services_, rawURL, format, output);
        QPointer<Take> self(this);
        session->onUnexpectedStop = [self](const QString& description) {
            postUnaskedStop(self, QCoreApplication::translate("Take", "Recording stopped: %1").arg(description));
        };
        session->setMicMuted(choices_.muteMyVoice());

        auto starting = session->start(filter.filter, config, mic.has_value());
        co_await starting;

        recordingStarted(session, openingText, shortName, mic);
    } catch (const std::exception& e) {
        startFailed(e);
    }
}

void Take::recordingStarted(std::shared_ptr<CaptureSession> session, const QString& openingText,
                                const QString& shortName, const std::optional<RecordingMic>& mic)
{
    session_ = session;
    startDate_ = QDateTime::currentDateTime();
    startClock_.start();
    if (announcement_)
        openingAnnouncement(session, openingText);
    sink_.setElapsed(0);
    timer_ = new QTimer(this);
    timer_->setInterval(kElapsedTickMs);
    connect(timer_, &QTimer::timeout, this, [this] {
        // The shown time stands while paused: the capture clock's paused time
        // and this timer's differ by a little, which could tick it on.
        if (startDate_ && !sink_.paused())
            sink_.setElapsed(takeSeconds());
    });
    timer_->start();
    watchDiskSpace(session);
    followMovieIndexes(*session);
    sink_.setState(TakeState::recording);
    const QString name = sourceName_();
    sink_.setRecordingNames(name, shortName);
    sink_.setMessage(mic ? QCoreApplication::translate("Take", "Recording %1 · mic: %2").arg(name, mic->name)
                         : QCoreApplication::translate("Take", "Recording %1 · no mic").arg(name));
}

void Take::watchDiskSpace(const std::shared_ptr<CaptureSession>& session)
{
    // Posted: the stop ends the watch, which is still in its check then.
    QPointer<Take> self(this);
    DiskSpaceWatch::Actions actions;
    actions.tracksWanted = [self] { return self && self->choices_.keepTracks(); };
    actions.onNearlyFull = [self](const QString& note) { postUnaskedStop(self, note); };
    const bool mixedAfterStop = !session->output().liveMix;
    diskWatch_ = std::make_unique<DiskSpaceWatch>(session, folder_, mixedAfterStop, std::move(actions));
    // The tracks may go: their index is no longer followed.
    connect(diskWatch_.get(), &DiskSpaceWatch::tracksDropped, this, [this] { tracksFollower_.reset(); });
}

void Take::followMovieIndexes(const CaptureSession& session)
{
    if (!session.output().liveMix)
        return;
    movieFollower_ = std::make_unique<MovieIndexFollower>(session.url());
    if (const std::optional<QString> tracks = session.tracksFile())
        tracksFollower_ = std::make_unique<MovieIndexFollower>(*tracks);
}

void Take::postUnaskedStop(QPointer<Take> self, QString note)
{
    // From any thread; the stop runs on the main thread, and only while a
    // take is recording (a report that comes while saving is dropped).
    if (!self)
        return;
    QMetaObject::invokeMethod(
        self,
        [self, note] {
            if (self && self->sink_.state() == TakeState::recording)
                self->stop(note);
        },
        Qt::QueuedConnection);
}

void Take::startFailed(const std::exception& error)
{
    session_.reset();
    // A take that did not start leaves no announcement behind (the capture
    // session removes its own empty raw file).
    if (announcement_)
        QFile::remove(*std::exchange(announcement_, std::nullopt));
    sink_.setState(TakeState::idle);
    sink_.setMessage(errorDescription(error));
    const auto* rec = dynamic_cast<const RecError*>(&error);
    speaker_.announce(speaker_.words(
        rec && rec->spoken ? *rec->spoken
                           : platform::Phrase{QT_TRANSLATE_NOOP("Spoken", "I couldn't start recording.")}));
}

void Take::openingAnnouncement(std::shared_ptr<CaptureSession> session, QString text)
{
    // A detached main-thread task that holds the take weakly; it speaks only
    // while the very session it was given is still recording.
    [](QPointer<Take> self, std::shared_ptr<CaptureSession> session, QString text) -> QCoro::Task<> {
        co_await QCoro::sleepFor(kOpeningDelay);
        if (!self || self->sink_.state() != TakeState::recording || self->session_ != session)
            co_return;
        const double t = session->videoTimeNow().value_or(kOpeningFallbackSeconds);
        self->announcementAt_ = t;
        Log::write(QString::asprintf("opening announcement at %.2f s", t));
        self->speaker_.announce(text);
        // Into the live sound at the same place; what cannot be placed there
        // is mixed in after the take.
        if (self->announcement_) {
            auto placing = session->addAnnouncement(*self->announcement_, t);
            co_await placing;
        }
    }(QPointer<Take>(this), std::move(session), std::move(text));
}

QCoro::Task<> Take::bindDesktopChoice(FilterResult& filter)
{
    // The desktop's dialog, unless the token of the last take of this source
    // still names what was shared then; the desktop replaces the token at
    // every start, and the newest is kept for the next take.
    // The preview may be restoring from the same token: it is used up by
    // whichever start comes first.
    auto entering = portal_.enter();
    const PortalGate::Turn turn = co_await entering;
    const QString source = choices_.sourceID();
    filter.filter.restoreToken = choices_.screenCastToken(source);
    filter.filter.desktopDrawsCursor = choices_.showCursor();
    auto screen = services_.screen;
    auto bind = [screen, f = filter.filter]() mutable {
        const QSize size = screen->bindSource(f);
        return std::make_pair(f, size);
    };
    auto binding = platform::inBackground(bind);
    const std::pair<platform::ContentFilter, QSize> bound = co_await binding;
    filter.filter = bound.first;
    filter.width = bound.second.width() / 2 * 2;
    filter.height = bound.second.height() / 2 * 2;
    // An area is cut from the monitor the desktop shares, as far as it
    // holds it.
    if (!filter.filter.area.isEmpty())
        clipAreaToShared(filter, bound.second);
    if (!filter.filter.restoreToken.isEmpty())
        choices_.setScreenCastToken(source, filter.filter.restoreToken);
    Log::write(QString("start: the desktop shares %1 x %2 pixels").arg(filter.width).arg(filter.height));
}

std::optional<Take::RecordingMic> Take::resolveRecordingMic() const
{
    const auto mic = Devices::resolve(Devices::Platform::of(services_), MicOption{choices_.micID(), {}});
    if (!mic)
        return std::nullopt;
    return RecordingMic{mic->uniqueID, mic->localizedName};
}

// --- Stop and save -----------------------------------------------------------------

QCoro::Task<> Take::stop(std::optional<QString> note)
{
    if (sink_.state() != TakeState::recording || !session_ || !outURL_)
        co_return;
    const std::shared_ptr<CaptureSession> session = session_;
    QString out = *outURL_;
    // A take stopped while paused saves what it has: the closing words are
    // captured after it, where the take left off.
    resume();

    // Saving from here on: the elapsed clock stops and the session is no longer the take's.
    Log::write("stop after " + TakeTexts::elapsed(sink_.elapsed()) + ", mic buffers=" + QString::number(session->micSamples()));
    sink_.setState(TakeState::saving);
    const double dur = sink_.elapsed();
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
    const QString closingText = speaker_.texts().saved(dur);
    bool spokeClosing = false;
    std::optional<QString> closingLeftOut;
    if (!note && startDate_) {
        // Tasks are named before they are awaited: GCC 12 mishandles temporaries
        // inside a co_await expression.
        auto closing = ClosingWords::speak(speaker_, session, closingText, sink_.elapsed());
        const ClosingWords::Outcome said = co_await closing;
        if (said.placed) {
            extras.append(*said.placed);
            co_await QCoro::sleepFor(kAfterClosingSpeech);
            spokeClosing = true;
        }
        closingLeftOut = said.leftOut;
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
            remakeMissingFolder(QFileInfo(out).absolutePath());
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
        } else if (choices_.keepTracks()) {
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
    QString text = (note ? *note + "\n" : QString()) +
                   QCoreApplication::translate("Take", "Saved %1 (%2)").arg(QFileInfo(out).fileName(), TakeTexts::elapsed(dur));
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
    if (closingLeftOut)
        text += "\n" + *closingLeftOut;
    sink_.setLastFile(out);
    sink_.setMessage(text);
    // The closing words are spoken now when they could not be during the take.
    if (!spokeClosing)
        speaker_.announce(closingText);
    if (endLost)
        speaker_.announce(speaker_.words({QT_TRANSLATE_NOOP("Spoken", "The end of the recording was lost.")}));
    sink_.setState(TakeState::idle);
}

QCoro::Task<QString> Take::saveMovie(std::shared_ptr<CaptureSession> session, QString out,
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

QCoro::Task<QString> Take::mixInto(QString raw, QString out, QList<Mixer::Extra> extras)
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

QCoro::Task<std::optional<QString>> Take::keepOrDropTracks(std::shared_ptr<CaptureSession> session, QString out,
                                                               std::shared_ptr<platform::media::MovieIndex> index)
{
    const std::optional<QString> written = session->tracksFile();
    if (!written) {
        // Written from the start of every such take, they are missing only
        // when they were dropped to make room.
        if (!choices_.keepTracks())
            co_return std::nullopt;
        Log::write("no tracks file: it was dropped during the take to make room on the disk");
        co_return QCoreApplication::translate("Take", "The separate voice tracks could not be kept: they were "
                                                      "dropped during the recording to make room on the disk.");
    }
    if (!choices_.keepTracks()) {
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

void Take::saveFailed(const QString& description, const std::optional<QString>& keptRaw)
{
    QString text = QCoreApplication::translate("Take", "Save failed: %1").arg(description);
    if (keptRaw)
        text += "\n" + QCoreApplication::translate("Take", "The recording is kept in %1; Mervane tries to save it "
                                                            "again when it next starts.")
                           .arg(*keptRaw);
    sink_.setMessage(text);
    speaker_.announce(speaker_.words({QT_TRANSLATE_NOOP("Spoken", "Sorry, saving failed.")}));
    sink_.setState(TakeState::idle);
}

// --- Recovery of interrupted takes at launch -------------------------------------------

void Take::recoverInterrupted(std::optional<QString> lastAtLaunch)
{
    // Listed now, before this process can start a take of its own.
    const TakeRecovery::Leftovers leftovers = TakeRecovery::find(platform::Paths::temporaryFolder());
    if (leftovers.isEmpty())
        return;
    TakeRecovery::removeAnnouncements(leftovers);
    if (leftovers.raws.isEmpty() && leftovers.tracks.isEmpty())
        return;
    if (!leftovers.raws.isEmpty())
        Log::write("recovery: " + QString::number(leftovers.raws.size()) + " unsaved take(s) found");

    [](QPointer<Take> self, TakeRecovery::Leftovers leftovers, QString folder, bool keepTracks,
       std::optional<QString> lastAtLaunch) -> QCoro::Task<> {
        // Their movies were saved: they only join them.
        for (const QString& tracks : leftovers.tracks) {
            auto recovering = TakeRecovery::recoverTracks(tracks, folder, keepTracks);
            co_await recovering;
        }
        QStringList movies;
        std::optional<QString> newest;
        for (const QString& raw : leftovers.raws) {
            auto recovering = TakeRecovery::recover(raw, folder, keepTracks);
            const TakeRecovery::Outcome outcome = co_await recovering;
            if (outcome.kind != TakeRecovery::Outcome::Kind::recovered)
                continue;
            movies.append(QFileInfo(outcome.movie).fileName() + " (" + TakeTexts::elapsed(outcome.seconds) + ")");
            newest = outcome.movie;
        }
        if (movies.isEmpty())
            co_return;
        bool waited = false;
        while (self && self->sink_.state() != TakeState::idle) {
            waited = true;
            co_await QCoro::sleepFor(kBusyPollInterval);
        }
        if (!self)
            co_return;
        // A take saved since launch stays the last file; otherwise the newest
        // recovered movie is.
        if (self->sink_.lastFile() == lastAtLaunch)
            self->sink_.setLastFile(newest);
        const QString text = recoveredText(movies);
        const std::optional<QString>& shown = self->sink_.message();
        self->sink_.setMessage(waited && shown ? *shown + "\n" + text : text);
    }(QPointer<Take>(this), leftovers, folder_, choices_.keepTracks(), std::move(lastAtLaunch));
}
