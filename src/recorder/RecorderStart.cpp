#include "recorder/Recorder.h"

#include "audio/Speaker.h"
#include "capture/CaptureSession.h"
#include "platform/core/RecError.h"
#include "platform/core/Background.h"
#include "platform/core/Log.h"
#include "platform/core/PlatformError.h"
#include "platform/desktop/Paths.h"
#include "platform/screen/ScreenAccessError.h"
#include "platform/screen/ScreenService.h"
#include "recorder/DiskSpaceWatch.h"
#include "recorder/MovieIndexFollower.h"
#include "recorder/RecordingNames.h"
#include "recorder/Settings.h"
#include "sources/Devices.h"

#include <QFile>
#include <QPointer>
#include <QUrl>

#include <qcoro/qcorotimer.h>

#include <chrono>
#include <utility>

// The start sequence: every step runs on the main thread; the waits suspend
// the coroutine without blocking the event loop.

namespace {

using namespace std::chrono_literals;

constexpr int kElapsedTickMs = 500;
constexpr auto kOpeningDelay = 500ms;
constexpr double kOpeningFallbackSeconds = 0.5;
constexpr auto kPortalWaitStep = 50ms;
// PulseAudio has no microphone permission: access is always authorized.
constexpr int kMicAuthorized = 3;

const char* const kScreenAccessSpoken = "Please allow screen recording for Mervane.";

// What is wrong when the screen cannot be read, and what the user can do.
QString screenAccessMessage(const std::exception& error)
{
    using Reason = platform::ScreenAccessError::Reason;
    const auto* access = dynamic_cast<const platform::ScreenAccessError*>(&error);
    const QString detail = errorDescription(error);
    switch (access ? access->reason() : Reason::noDisplay) {
    case Reason::noPortal:
        return "This desktop offers no screen sharing (" + detail +
               "). Install xdg-desktop-portal and your desktop's portal (xdg-desktop-portal-gnome, -kde or -wlr), "
               "log in again, then try again.";
    case Reason::refused:
        return "The desktop refused to share the screen (" + detail +
               "). Click Record again and choose what to share in the desktop's dialog.";
    case Reason::noDisplay:
        break;
    }
    return "Mervane cannot read the screen (" + detail +
           "). Start Mervane from your desktop session, where it can reach the display, then try again.";
}

// The stream settings of a take: the filter's size, at most 30 frames a
// second, the cursor, the application's sound without our own, and the
// microphone only when one was resolved.
platform::StreamConfiguration streamConfiguration(const Recorder::FilterResult& f,
                                                  const platform::ShareableContent& content, const QString& appName,
                                                  const std::optional<QString>& micID)
{
    platform::StreamConfiguration c;
    c.width = f.width;
    c.height = f.height;
    if (f.isWindow)
        c.ignoreShadowsSingleWindow = true;
    c.minimumFrameIntervalSeconds = 1.0 / 30;
    c.showsCursor = true;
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

} // namespace

Recorder::PortalTurn::PortalTurn(bool& busy) : busy_(busy)
{
    busy_ = true;
}

Recorder::PortalTurn::~PortalTurn()
{
    busy_ = false;
}

QCoro::Task<> Recorder::waitForPortal()
{
    while (portalBusy_)
        co_await QCoro::sleepFor(kPortalWaitStep);
}

QString Recorder::screenCastTokenKey(const QString& source)
{
    // One key per source, the source encoded so that no character of a name
    // acts as a group.
    return "screenCastToken/" + QString::fromLatin1(QUrl::toPercentEncoding(source));
}

void Recorder::toggle()
{
    switch (state_) {
    case State::idle:
        start();
        return;
    case State::recording:
        stop();
        return;
    case State::starting:
    case State::saving:
        return;
    }
}

QCoro::Task<> Recorder::start()
{
    if (state_ != State::idle)
        co_return;
    setState(State::starting);
    setMessage(std::nullopt);

    const bool screenAccess = services_.screen && services_.screen->preflightAccess();
    Log::write("start: source=" + sourceID() + " mic=" + micID() +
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
            openPrivacy("Privacy_ScreenCapture");
            throw RecError(screenAccessMessage(e), QString(kScreenAccessSpoken));
        }

        // What to capture, and the stream settings for it; a source the
        // desktop shares is settled first (its dialog, or the kept token).
        FilterResult filter = makeFilter(content);
        if (filter.filter.chosenByDesktop) {
            try {
                co_await bindDesktopChoice(filter);
            } catch (const platform::ScreenAccessError& e) {
                Log::write("screen capture access error: " + errorDescription(e));
                throw RecError(screenAccessMessage(e), QString(kScreenAccessSpoken));
            }
        }
        const QString source = sourceID();
        const QString shortName = source == "screen" ? "Screen" : source.section("#win:", 0, 0);
        const auto config =
            streamConfiguration(filter, content, shortName, mic ? std::optional<QString>(mic->id) : std::nullopt);
        // Before anything is written: a take that cannot be kept is not begun.
        DiskSpaceWatch::requireRoomToStart({platform::Paths::temporaryFolder(), folder_},
                                           DiskSpaceWatch::takeBytesPerSecond(config.width, config.height));

        // The opening words name the source.
        const QString openingText =
            source == "screen" ? "Recording the entire screen." : "Recording " + shortName + ".";

        // A failed rendering only leaves the opening words out.
        auto rendering = speaker_->render(openingText);
        announcement_ = co_await rendering;

        // One stamp names both files.
        const QString stampText = stamp(QDateTime::currentDateTime());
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
        auto session = std::make_shared<CaptureSession>(services_, rawURL, config.width, config.height, output);
        QPointer<Recorder> self(this);
        session->onUnexpectedStop = [self](const QString& description) {
            postUnaskedStop(self, "Recording stopped: " + description);
        };
        session->setMicMuted(muteMyVoice());

        auto starting = session->start(filter.filter, config, mic.has_value());
        co_await starting;

        recordingStarted(session, openingText, shortName, mic);
    } catch (const std::exception& e) {
        startFailed(e);
    }
}

void Recorder::recordingStarted(std::shared_ptr<CaptureSession> session, const QString& openingText,
                                const QString& shortName, const std::optional<RecordingMic>& mic)
{
    session_ = session;
    startDate_ = QDateTime::currentDateTime();
    startClock_.start();
    if (announcement_)
        openingAnnouncement(session, openingText);
    setElapsed(0);
    timer_ = new QTimer(this);
    timer_->setInterval(kElapsedTickMs);
    connect(timer_, &QTimer::timeout, this, [this] {
        if (startDate_)
            setElapsed(takeSeconds());
    });
    timer_->start();
    watchDiskSpace(session);
    followMovieIndexes(*session);
    setState(State::recording);
    recordingName_ = selectedSourceName();
    recordingShortName_ = shortName;
    setMessage("Recording " + recordingName_ + (mic ? " · mic: " + mic->name : QString(" · no mic")));
}

void Recorder::watchDiskSpace(const std::shared_ptr<CaptureSession>& session)
{
    // Posted: the stop ends the watch, which is still in its check then.
    QPointer<Recorder> self(this);
    DiskSpaceWatch::Actions actions;
    actions.tracksWanted = [self] { return self && self->keepTracks(); };
    actions.onNearlyFull = [self](const QString& note) { postUnaskedStop(self, note); };
    const bool mixedAfterStop = !session->output().liveMix;
    diskWatch_ = std::make_unique<DiskSpaceWatch>(session, folder_, mixedAfterStop, std::move(actions));
    // The tracks may go: their index is no longer followed.
    connect(diskWatch_.get(), &DiskSpaceWatch::tracksDropped, this, [this] { tracksFollower_.reset(); });
}

void Recorder::followMovieIndexes(const CaptureSession& session)
{
    if (!session.output().liveMix)
        return;
    movieFollower_ = std::make_unique<MovieIndexFollower>(session.url());
    if (const std::optional<QString> tracks = session.tracksFile())
        tracksFollower_ = std::make_unique<MovieIndexFollower>(*tracks);
}

void Recorder::postUnaskedStop(QPointer<Recorder> self, QString note)
{
    // From any thread; the stop runs on the main thread, and only while a
    // take is recording (a report that comes while saving is dropped).
    if (!self)
        return;
    QMetaObject::invokeMethod(
        self,
        [self, note] {
            if (self && self->state_ == State::recording)
                self->stop(note);
        },
        Qt::QueuedConnection);
}

void Recorder::startFailed(const std::exception& error)
{
    session_.reset();
    // A take that did not start leaves no announcement behind (the capture
    // session removes its own empty raw file).
    if (announcement_)
        QFile::remove(*std::exchange(announcement_, std::nullopt));
    setState(State::idle);
    setMessage(errorDescription(error));
    const auto* rec = dynamic_cast<const RecError*>(&error);
    speaker_->announce(rec && rec->spoken ? *rec->spoken : QString("I couldn't start recording."));
}

void Recorder::openingAnnouncement(std::shared_ptr<CaptureSession> session, QString text)
{
    // A detached main-thread task that holds the Recorder weakly; it speaks only
    // while the very session it was given is still recording.
    [](QPointer<Recorder> self, std::shared_ptr<CaptureSession> session, QString text) -> QCoro::Task<> {
        co_await QCoro::sleepFor(kOpeningDelay);
        if (!self || self->state_ != State::recording || self->session_ != session)
            co_return;
        const double t = session->videoTimeNow().value_or(kOpeningFallbackSeconds);
        self->announcementAt_ = t;
        Log::write(QString::asprintf("opening announcement at %.2f s", t));
        self->speaker_->announce(text);
        // Into the live sound at the same place; what cannot be placed there
        // is mixed in after the take.
        if (self->announcement_) {
            auto placing = session->addAnnouncement(*self->announcement_, t);
            co_await placing;
        }
    }(QPointer<Recorder>(this), std::move(session), std::move(text));
}

QCoro::Task<> Recorder::bindDesktopChoice(FilterResult& filter)
{
    // The desktop's dialog, unless the token of the last take of this source
    // still names what was shared then; the desktop replaces the token at
    // every start, and the newest is kept for the next take.
    // The preview may be restoring from the same token: it is used up by
    // whichever start comes first.
    QCoro::Task<> portal = waitForPortal();
    co_await portal;
    const QString key = screenCastTokenKey(sourceID());
    filter.filter.restoreToken = settings_->string(key, QString());
    auto screen = services_.screen;
    auto bind = [screen, f = filter.filter]() mutable {
        const QSize size = screen->bindSource(f);
        return std::make_pair(f, size);
    };
    const PortalTurn turn(portalBusy_);
    auto binding = platform::inBackground(bind);
    const std::pair<platform::ContentFilter, QSize> bound = co_await binding;
    filter.filter = bound.first;
    filter.width = bound.second.width() / 2 * 2;
    filter.height = bound.second.height() / 2 * 2;
    if (!filter.filter.restoreToken.isEmpty())
        settings_->setString(key, filter.filter.restoreToken);
    Log::write(QString("start: the desktop shares %1 x %2 pixels").arg(filter.width).arg(filter.height));
}

std::optional<Recorder::RecordingMic> Recorder::resolveRecordingMic() const
{
    const auto mic = Devices::resolve(Devices::Platform::of(services_), MicOption{micID(), {}});
    if (!mic)
        return std::nullopt;
    return RecordingMic{mic->uniqueID, mic->localizedName};
}
