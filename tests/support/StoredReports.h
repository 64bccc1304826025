#pragma once

#include "recorder/RecorderSink.h"

// Keeps what a part of the Recorder reported, for tests of that part alone.
class StoredReports : public RecorderSink {
public:
    void setState(TakeState s) override { state = s; }
    void setElapsed(double seconds) override { elapsed = seconds; }
    void setApps(QList<AppSource> a) override { apps = std::move(a); }
    void updateApps(QList<AppSource> a) override { apps = std::move(a); }
    void setMics(QList<MicOption> m) override { mics = std::move(m); }
    void setOutputs(QList<Devices::Output> o) override { outputs = std::move(o); }
    void setCurrentOutputUID(QString uid) override { currentOutputUID = std::move(uid); }
    void setPreview(std::optional<QImage> image) override { preview = std::move(image); }
    void setMessage(std::optional<QString> text) override { message = std::move(text); }
    void setLastFile(std::optional<QString> file) override { lastFile = std::move(file); }
    void setRecordingNames(QString name, QString shortName) override
    {
        recordingName = std::move(name);
        recordingShortName = std::move(shortName);
    }

    TakeState state = TakeState::idle;
    double elapsed = 0;
    QList<AppSource> apps;
    QList<MicOption> mics;
    QList<Devices::Output> outputs;
    QString currentOutputUID;
    std::optional<QImage> preview;
    std::optional<QString> message;
    std::optional<QString> lastFile;
    QString recordingName;
    QString recordingShortName;
};
