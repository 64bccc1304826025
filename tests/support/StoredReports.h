/*
 * An in-memory sink: a report overwrites the value before it, so a test sees the latest one, with
 * no history and no signal of a change. Values the sink can read back (state, time, pause,
 * message, last file) sit behind getters; the rest, such as the device lists and the preview, are
 * public fields that tests read directly.
 */
#pragma once

#include "recorder/RecorderSink.h"

// Keeps what a part of the Recorder reported, for tests of that part alone.
class StoredReports : public RecorderSink {
public:
    TakeState state() const override { return state_; }
    double elapsed() const override { return elapsed_; }
    bool paused() const override { return paused_; }
    const std::optional<QString>& message() const override { return message_; }
    const std::optional<QString>& lastFile() const override { return lastFile_; }

    void setState(TakeState s) override { state_ = s; }
    void setElapsed(double seconds) override { elapsed_ = seconds; }
    void setPaused(bool on) override { paused_ = on; }
    void setApps(QList<AppSource> a) override { apps = std::move(a); }
    // Does the same as setApps: the whole list is replaced and nothing is merged, so `apps` does
    // not tell which of the two was called.
    void updateApps(QList<AppSource> a) override { apps = std::move(a); }
    void updateMonitors(QList<MonitorSource> m) override { monitors = std::move(m); }
    void setMics(QList<MicOption> m) override { mics = std::move(m); }
    void setOutputs(QList<Devices::Output> o) override { outputs = std::move(o); }
    void setCurrentOutputUID(QString uid) override { currentOutputUID = std::move(uid); }
    void setPreview(std::optional<QImage> image) override { preview = std::move(image); }
    void setMessage(std::optional<QString> text) override { message_ = std::move(text); }
    void setLastFile(std::optional<QString> file) override { lastFile_ = std::move(file); }
    void setRecordingNames(QString name, QString shortName) override
    {
        recordingName = std::move(name);
        recordingShortName = std::move(shortName);
    }

    QList<AppSource> apps;
    QList<MonitorSource> monitors;
    QList<MicOption> mics;
    QList<Devices::Output> outputs;
    QString currentOutputUID;
    std::optional<QImage> preview;
    QString recordingName;
    QString recordingShortName;

private:
    // Before the first report the sink reads as idle, at zero seconds, not paused, with no message
    // and no file.
    TakeState state_ = TakeState::idle;
    double elapsed_ = 0;
    bool paused_ = false;
    std::optional<QString> message_;
    std::optional<QString> lastFile_;
};
