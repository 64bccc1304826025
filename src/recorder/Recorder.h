#pragma once

#include "capture/FilterResult.h"
#include "capture/SoundLevels.h"
#include "platform/Services.h"
#include "platform/screen/ShareableContent.h"
#include "recorder/RecorderSink.h"
#include "recorder/SettingKeys.h"
#include "recorder/SourceChoice.h"
#include "recorder/TakeSavePath.h"
#include "recorder/TakeState.h"
#include "sources/AppSource.h"
#include "sources/MicOption.h"
#include "sources/OutputDevice.h"

#include <QImage>
#include <QList>
#include <QObject>
#include <QRect>
#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

class DeviceSync;
class LivePreview;
class PortalGate;
class QDateTime;
class SavedChoices;
class SourceList;
class Speaker;
class Take;

// The one controller of the program, as the views see it: the observable
// properties, the saved choices and the operations. Its work is done by the
// parts it owns (the take, the device sync, the source list, the live
// preview), which report
// back through the RecorderSink it implements; the sink's setters are private
// here, so only code holding the sink (the parts, and tests) stores a
// property. It lives on the main thread: every field is read and written
// there, and work arriving from other threads is posted here.
class Recorder : public QObject, public RecorderSink {
    Q_OBJECT

public:
    using State = TakeState;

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
        otherChoice, // a key of the settings table without a property of its own
        monitors,
        area,
    };
    Q_ENUM(Property)

    explicit Recorder(platform::Services services, QObject* parent = nullptr);
    ~Recorder() override;

    // --- Observable state ----------------------------------------------------
    State state() const override { return state_; }
    bool isBusy() const { return state_ != State::idle; }
    double elapsed() const override { return elapsed_; }
    // A take that is recording (its state stays recording) but captures nothing.
    bool paused() const override { return paused_; }
    const QList<AppSource>& apps() const { return apps_; }
    // The monitors offered one by one: none with one monitor, or where the
    // desktop's dialog picks the monitor (a Wayland desktop).
    const QList<MonitorSource>& monitors() const { return monitors_; }
    const QList<MicOption>& mics() const { return mics_; }
    const std::optional<QString>& message() const override { return message_; }
    const std::optional<QString>& lastFile() const override { return lastFile_; }
    const QString& recordingName() const { return recordingName_; }
    const QString& recordingShortName() const { return recordingShortName_; }
    bool speakAnnouncements() const { return speakAnnouncements_; }
    Speaker& speaker() { return *speaker_; }
    const QList<Devices::Output>& outputs() const { return outputs_; }
    const QString& currentOutputUID() const { return currentOutputUID_; }
    const std::optional<QImage>& preview() const { return preview_; }
    // No preview because the desktop shares the source only once it was
    // chosen in its dialog, which Record shows (a Wayland desktop).
    bool previewAwaitsDesktopChoice() const;
    bool previewActive() const;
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
    // A key of the settings table set to `value` as the file spells it:
    // through the setter above that the key belongs to, else stored as it is
    // for whoever reads it next (a take reads its settings as it begins).
    void setChoice(const SettingKey& key, const QString& value);
    // The area of the screen last dragged, in screen pixels.
    std::optional<QRect> area() const;
    // Remembers `area` and makes it the source.
    void chooseArea(const QRect& area);

    void setMessage(std::optional<QString> text) override;

    // --- Start and stop --------------------------------------------------------
    using SavePath = TakeSavePath;
    SavePath savePath() const;
    void setSavePath(SavePath path);

    void toggle();
    QCoro::Task<> start();
    QCoro::Task<> stop(std::optional<QString> note = std::nullopt);
    // Pause and resume the take that records; false when there is none to
    // pause (or to resume). Elapsed time stops while paused.
    bool pause();
    bool resume();

    // The peaks of the recorded application's sound and of the microphone
    // since the last call, as they go into the movie; none when no take
    // records. Polled by the window's meters, its one reader; not observable.
    std::optional<SoundLevels> takeLevels();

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
    using Choice = SourceChoice;
    QList<Choice> sourceChoices() const;
    // The parts of the screen to record, after the applications: "Entire
    // Screen", each monitor when there are several, and the remembered area.
    QList<Choice> screenChoices() const;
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
    template <typename T> void assign(Property p, T& field, T value)
    {
        emit willChange(p);
        field = std::move(value);
    }
    // RecorderSink
    void setState(State s) override { assign(Property::state, state_, s); }
    void setElapsed(double s) override { assign(Property::elapsed, elapsed_, s); }
    void setPaused(bool on) override { assign(Property::paused, paused_, on); }
    void setApps(QList<AppSource> a) override { assign(Property::apps, apps_, std::move(a)); }
    void updateApps(QList<AppSource> a) override;
    void updateMonitors(QList<MonitorSource> m) override;
    void setMics(QList<MicOption> m) override { assign(Property::mics, mics_, std::move(m)); }
    void setLastFile(std::optional<QString> f) override { assign(Property::lastFile, lastFile_, std::move(f)); }
    void setOutputs(QList<Devices::Output> o) override { assign(Property::outputs, outputs_, std::move(o)); }
    void setCurrentOutputUID(QString uid) override
    {
        assign(Property::currentOutputUID, currentOutputUID_, std::move(uid));
    }
    void setPreview(std::optional<QImage> p) override { assign(Property::preview, preview_, std::move(p)); }
    void setRecordingNames(QString name, QString shortName) override;

    void muteMyVoiceChanged(bool on);

    platform::Services services_;
    std::unique_ptr<SavedChoices> choices_;

    // The observable state behind the accessors above.
    State state_ = State::idle;
    double elapsed_ = 0;
    bool paused_ = false;
    QList<AppSource> apps_;
    QList<MonitorSource> monitors_;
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
    QString folder_;
    // The parts, after everything they were handed, so that they go first.
    // The preview's restores and a take's restore or dialog, one at a time.
    std::unique_ptr<PortalGate> portalGate_;
    std::unique_ptr<DeviceSync> devices_;
    std::unique_ptr<SourceList> sources_;
    std::unique_ptr<LivePreview> livePreview_;
    std::unique_ptr<Take> take_;
};
