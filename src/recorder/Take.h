#pragma once

#include "audio/Mixer.h"
#include "capture/FilterResult.h"
#include "capture/SoundLevels.h"
#include "platform/Services.h"
#include "recorder/TakeSavePath.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

class CaptureSession;
class DiskSpaceWatch;
class MovieIndexFollower;
class PortalGate;
class QTimer;
class RecorderSink;
class SavedChoices;
class Speaker;
namespace platform::media {
class MovieIndex;
}

// The take: one recording at a time from Record to the saved movie (start,
// the elapsed clock, the disk watch and the index followers while it runs,
// stop and save), and at launch the recovery of the takes an earlier run
// left. It owns the capture session of the take that runs; whatever changes
// a running take (muting the voice now, later pausing it) goes here. It
// reports the state, the elapsed time, the message and the last file through
// the sink, and reads them back from it. Every step runs on the main thread;
// the waits suspend its coroutines without blocking the event loop.
class Take : public QObject {
public:
    using SavePath = TakeSavePath;

    // What a take uses of its owner. All of it outlives the take.
    struct Setup {
        platform::Services services;
        SavedChoices& choices;
        PortalGate& portal;
        Speaker& speaker;
        QString folder; // the recordings folder
        RecorderSink& sink;
        // The views' name of the chosen source, asked when a take begins recording.
        std::function<QString()> sourceName;
    };

    explicit Take(Setup setup, QObject* parent = nullptr);
    ~Take() override;

    SavePath savePath() const { return savePath_; }
    void setSavePath(SavePath path) { savePath_ = path; }

    void toggle();
    QCoro::Task<> start();
    QCoro::Task<> stop(std::optional<QString> note = std::nullopt);
    // The microphone of the take that runs is muted or heard from now on.
    void setMicMuted(bool on);
    // The peaks of the take's sounds since the last look; none when no take records.
    std::optional<SoundLevels> takeLevels();
    // Pause and resume the take that records; false when there is none to
    // pause (or to resume). Silent on purpose: a user pauses exactly when
    // nothing is to be added to the movie.
    bool pause();
    bool resume();
    // Saves the takes an earlier run left unsaved, in the background; returns
    // at once. `lastAtLaunch` is the newest recording found at launch.
    void recoverInterrupted(std::optional<QString> lastAtLaunch);

private:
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
    static void postUnaskedStop(QPointer<Take> self, QString note);
    void saveFailed(const QString& description, const std::optional<QString>& keptRaw = std::nullopt);
    // Gives the name the movie was saved under: `out`, or the next free one.
    QCoro::Task<QString> saveMovie(std::shared_ptr<CaptureSession> session, QString out, QList<Mixer::Extra> extras,
                                   std::shared_ptr<platform::media::MovieIndex> index);
    static QCoro::Task<QString> mixInto(QString raw, QString out, QList<Mixer::Extra> extras);
    // Gives a line for the message when the tracks asked for are missing.
    QCoro::Task<std::optional<QString>> keepOrDropTracks(std::shared_ptr<CaptureSession> session, QString out,
                                                         std::shared_ptr<platform::media::MovieIndex> index);

    platform::Services services_;
    SavedChoices& choices_;
    PortalGate& portal_;
    Speaker& speaker_;
    const QString folder_;
    RecorderSink& sink_;
    std::function<QString()> sourceName_;
    SavePath savePath_ = SavePath::live;

    // The take that runs.
    std::shared_ptr<CaptureSession> session_;
    std::optional<QDateTime> startDate_;
    QElapsedTimer startClock_; // elapsed time that no clock change can bend
    QTimer* timer_ = nullptr;
    std::unique_ptr<DiskSpaceWatch> diskWatch_;
    // While a take written live records: its movie's and tracks file's tables.
    std::unique_ptr<MovieIndexFollower> movieFollower_;
    std::unique_ptr<MovieIndexFollower> tracksFollower_;
    std::optional<QString> outURL_;
    std::optional<QString> announcement_;
    double announcementAt_ = 0;
};
