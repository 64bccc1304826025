#pragma once

#include "audio/Mixer.h"
#include "capture/FilterResult.h"
#include "platform/Services.h"
#include "platform/screen/ShareableContent.h"
#include "sources/AppSource.h"
#include "sources/MicOption.h"
#include "sources/OutputDevice.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QImage>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

class CaptureSession;
class DesktopPreview;
class DiskSpaceWatch;
class MovieIndexFollower;
class Settings;
class Speaker;
namespace platform::media {
class MovieIndex;
}

// The one controller of the program. It lives on the main thread: every field is
// read and written there, and work arriving from other threads is posted here.
// Its operations are spread over several files by subject: observable state and
// settings (Recorder.cpp), recordings folder (RecordingsFolder.cpp), sources
// (RecorderSources.cpp), devices (RecorderDevices.cpp), preview
// (RecorderPreview.cpp), start (RecorderStart.cpp) and stop (RecorderStop.cpp).
class Recorder : public QObject {
    Q_OBJECT

public:
    enum class State { idle, starting, recording, saving };
    Q_ENUM(State)

    // The observable properties. willChange(p) is emitted before p's new value is
    // stored; views connect with a queued connection and re-read the Recorder.
    enum class Property {
        state,
        elapsed,
        apps,
        mics,
        message,
        lastFile,
        sourceID,
        micID,
        keepTracks,
        muteMyVoice,
        syncSystemInput,
        outputs,
        currentOutputUID,
        preview,
        paused,
    };
    Q_ENUM(Property)

    explicit Recorder(platform::Services services, QObject* parent = nullptr);
    ~Recorder() override;

    // --- Observable state ----------------------------------------------------
    State state() const { return state_; }
    bool isBusy() const { return state_ != State::idle; }
    double elapsed() const { return elapsed_; }
    // A take that is recording (its state stays recording) but captures nothing.
    bool paused() const { return paused_; }
    const QList<AppSource>& apps() const { return apps_; }
    const QList<MicOption>& mics() const { return mics_; }
    const std::optional<QString>& message() const { return message_; }
    const std::optional<QString>& lastFile() const { return lastFile_; }
    const QString& recordingName() const { return recordingName_; }
    const QString& recordingShortName() const { return recordingShortName_; }
    bool speakAnnouncements() const { return speakAnnouncements_; }
    Speaker& speaker() { return *speaker_; }
    const QList<Devices::Output>& outputs() const { return outputs_; }
    const QString& currentOutputUID() const { return currentOutputUID_; }
    const std::optional<QImage>& preview() const { return preview_; }
    // No preview because the desktop shares the source only once it was
    // chosen in its dialog, which Record shows (a Wayland desktop).
    bool previewAwaitsDesktopChoice() const { return previewAwaitsDesktopChoice_; }
    bool previewActive() const { return previewActive_; }
    const QString& folder() const { return folder_; }
    const platform::Services& services() const { return services_; }
    static QString stateName(State s);

    // Persisted settings: read from the settings store on every call.
    QString sourceID() const;
    void setSourceID(const QString& id);
    QString micID() const;
    void setMicID(const QString& id);
    bool keepTracks() const;
    void setKeepTracks(bool on);
    bool muteMyVoice() const;
    void setMuteMyVoice(bool on);
    bool syncSystemInput() const;
    void setSyncSystemInput(bool on);

    void setMessage(std::optional<QString> text);

    // --- Start and stop --------------------------------------------------------
    // How a take becomes the finished movie: written while it runs, or mixed
    // from the raw take after it stops (what the benchmarks measure the live
    // path against; the mixer also saves what could not be written live).
    enum class SavePath { live, mixAfterStop };
    SavePath savePath() const { return savePath_; }
    void setSavePath(SavePath path) { savePath_ = path; }

    void toggle();
    QCoro::Task<> start();
    QCoro::Task<> stop(std::optional<QString> note = std::nullopt);
    // Pause and resume the take that records; false when there is none to
    // pause (or to resume). Elapsed time stops while paused (RecorderPause.cpp).
    bool pause();
    bool resume();

    // --- Recordings folder and playback ----------------------------------------
    static QString stamp(const QDateTime& when);
    static std::optional<QString> newestRecording(const QString& folder);
    static QString format(double seconds);
    void openPrivacy(const QString& anchor);
    void playLast();
    void revealFolder();
    // The desktop's names of the programs that playLast and revealFolder
    // open: its default video player and file manager; empty when none.
    QString videoPlayerName() const;
    QString fileManagerName() const;

    // --- Sources -----------------------------------------------------------------
    // The capturable applications of a snapshot, and those known by name
    // only (pure; any thread).
    static QList<AppSource> buildApps(const platform::ShareableContent& content, const QStringList& byName = {});
    void refresh();
    struct Choice {
        QString id;
        QString label;
        friend bool operator==(const Choice&, const Choice&) = default;
    };
    QList<Choice> sourceChoices() const;
    QString selectedSourceName() const;
    bool isSelected(const QString& id) const;
    static QString shortened(const QString& text, int limit = 40);
    bool recordingSelf() const;

    // --- Content filter ------------------------------------------------------------
    // The filter and picture size for the current source over a snapshot just
    // taken; throws RecError (no display, no suitable window), or PlatformError
    // when there is no screen-capture service at all.
    using FilterResult = ::FilterResult;
    FilterResult makeFilter(const platform::ShareableContent& content) const;

    // --- Preview -----------------------------------------------------------------
    void setPreviewActive(bool on);

    // --- Devices -----------------------------------------------------------------
    void refreshMics();
    void syncInput();
    void setOutput(const QString& uid);
    QString selectedMicName() const;
    QString currentOutputName() const;

signals:
    void willChange(Recorder::Property property);

private:
    // Tests drive the observable fields (state, elapsed, apps, ...) through it,
    // the way the start and stop sequences would.
    friend class RecorderTestAccess;

    template <typename T> void assign(Property p, T& field, T value)
    {
        emit willChange(p);
        field = std::move(value);
    }
    void setState(State s) { assign(Property::state, state_, s); }
    void setElapsed(double s) { assign(Property::elapsed, elapsed_, s); }
    void setApps(QList<AppSource> a) { assign(Property::apps, apps_, std::move(a)); }
    void setMics(QList<MicOption> m) { assign(Property::mics, mics_, std::move(m)); }
    void setLastFile(std::optional<QString> f) { assign(Property::lastFile, lastFile_, std::move(f)); }
    void setOutputs(QList<Devices::Output> o) { assign(Property::outputs, outputs_, std::move(o)); }
    void setCurrentOutputUID(QString uid) { assign(Property::currentOutputUID, currentOutputUID_, std::move(uid)); }
    void setPreview(std::optional<QImage> p) { assign(Property::preview, preview_, std::move(p)); }

    // After the launch line: saves the takes an earlier run left; returns at once.
    void recoverInterruptedTakes();
    void observeApplications();
    void observeDevices();
    void startPreviewLoop();
    void refreshPreviewSoon();
    QCoro::Task<> refreshApps();
    // Applications that can be chosen by name alone (playing sound now, on a
    // desktop that shares windows through its own dialog).
    QCoro::Task<QStringList> appsByName() const;
    QCoro::Task<> capturePreview();
    QCoro::Task<> previewDesktopChoice(platform::ContentFilter filter, bool wasAwaiting);
    void awaitDesktopChoice(const QString& source, bool wasAwaiting);
    QCoro::Task<> waitForPortal();
    // Holds the portal for one restore or dialog (main thread).
    class PortalTurn {
    public:
        explicit PortalTurn(bool& busy);
        ~PortalTurn();
        PortalTurn(const PortalTurn&) = delete;
        PortalTurn& operator=(const PortalTurn&) = delete;

    private:
        bool& busy_;
    };
    static QString screenCastTokenKey(const QString& source);
    void muteMyVoiceChanged(bool on);

    // Start and stop helpers (RecorderStart.cpp, RecorderStop.cpp).
    struct RecordingMic {
        QString id;
        QString name;
    };
    std::optional<RecordingMic> resolveRecordingMic() const;
    QCoro::Task<> bindDesktopChoice(FilterResult& filter);
    void startFailed(const std::exception& error);
    void recordingStarted(std::shared_ptr<CaptureSession> session, const QString& openingText, const QString& shortName,
                          const std::optional<RecordingMic>& mic);
    void openingAnnouncement(std::shared_ptr<CaptureSession> session, QString text);
    double takeSeconds() const; // since the start, paused time left out
    void watchDiskSpace(const std::shared_ptr<CaptureSession>& session);
    void followMovieIndexes(const CaptureSession& session);
    static void postUnaskedStop(QPointer<Recorder> self, QString note);
    void saveFailed(const QString& description, const std::optional<QString>& keptRaw = std::nullopt);
    // Give the name the movie was saved under: `out`, or the next free one.
    QCoro::Task<QString> saveMovie(std::shared_ptr<CaptureSession> session, QString out, QList<Mixer::Extra> extras,
                                   std::shared_ptr<platform::media::MovieIndex> index);
    static QCoro::Task<QString> mixInto(QString raw, QString out, QList<Mixer::Extra> extras);
    // Gives a line for the message when the tracks asked for are missing.
    QCoro::Task<std::optional<QString>> keepOrDropTracks(std::shared_ptr<CaptureSession> session, QString out,
                                                         std::shared_ptr<platform::media::MovieIndex> index);

    platform::Services services_;
    std::unique_ptr<Settings> settings_;

    // The observable state behind the accessors above.
    State state_ = State::idle;
    double elapsed_ = 0;
    bool paused_ = false;
    QList<AppSource> apps_;
    QList<MicOption> mics_{MicOption::automatic()};
    std::optional<QString> message_;
    std::optional<QString> lastFile_;
    QString recordingName_;
    QString recordingShortName_;
    const bool speakAnnouncements_ = true;
    std::unique_ptr<Speaker> speaker_;
    QList<Devices::Output> outputs_;
    QString currentOutputUID_;
    std::optional<QImage> preview_;
    bool previewActive_ = false;
    bool previewLoopRunning_ = false;
    bool previewAwaitsDesktopChoice_ = false;
    std::shared_ptr<DesktopPreview> desktopPreview_; // the shared source's live preview
    // A restore or dialog of the desktop's portal is under way: one at a
    // time, since a token is used up by the start it restores.
    bool portalBusy_ = false;
    QTimer* syncTimer_ = nullptr;
    int syncInputDepth_ = 0; // nesting of syncInput -> refreshMics -> syncInput
    std::shared_ptr<CaptureSession> session_;
    std::optional<QDateTime> startDate_;
    QElapsedTimer startClock_; // elapsed time that no clock change can bend
    QTimer* timer_ = nullptr;
    std::unique_ptr<DiskSpaceWatch> diskWatch_; // while recording
    // While a take written live records: its movie's and tracks file's tables.
    std::unique_ptr<MovieIndexFollower> movieFollower_;
    std::unique_ptr<MovieIndexFollower> tracksFollower_;
    std::optional<QString> outURL_;
    std::optional<QString> announcement_;
    double announcementAt_ = 0;
    QString folder_;
    SavePath savePath_ = SavePath::live;
};
