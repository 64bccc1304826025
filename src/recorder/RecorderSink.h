#pragma once

#include "recorder/TakeState.h"
#include "sources/AppSource.h"
#include "sources/OutputDevice.h"
#include "sources/ScreenSources.h"
#include "sources/MicOption.h"

#include <QImage>
#include <QList>
#include <QString>

#include <optional>

// What the Recorder's parts (the take, the preview, the device sync) report to
// it: each call stores one of its observable properties, which the Recorder
// announces to its views first. The Recorder implements it; nothing else
// stores its properties. The take reads back what it cannot know alone (a
// message shown meanwhile). Main thread only.
class RecorderSink {
public:
    virtual TakeState state() const = 0;
    virtual double elapsed() const = 0;
    virtual bool paused() const = 0;
    virtual const std::optional<QString>& message() const = 0;
    virtual const std::optional<QString>& lastFile() const = 0;

    virtual void setState(TakeState state) = 0;
    virtual void setElapsed(double seconds) = 0;
    virtual void setPaused(bool paused) = 0;
    virtual void setApps(QList<AppSource> apps) = 0;
    // Stores the list only when it differs from the one shown, so that a
    // renewal every second does not tell the views every second.
    virtual void updateApps(QList<AppSource> apps) = 0;
    // The monitors offered one by one; stored only when they differ too.
    virtual void updateMonitors(QList<MonitorSource> monitors) = 0;
    virtual void setMics(QList<MicOption> mics) = 0;
    virtual void setOutputs(QList<Devices::Output> outputs) = 0;
    virtual void setCurrentOutputUID(QString uid) = 0;
    virtual void setPreview(std::optional<QImage> image) = 0;
    virtual void setMessage(std::optional<QString> text) = 0;
    virtual void setLastFile(std::optional<QString> file) = 0;
    // The names the views show for the source of the take that records.
    virtual void setRecordingNames(QString name, QString shortName) = 0;

protected:
    ~RecorderSink() = default;
};
