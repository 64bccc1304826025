/*
 * Static forwarders with no state of their own: each one acts on the Recorder it is handed, in
 * most cases by calling that object's setter of the same name and moving the given value into it.
 */
#pragma once

#include "recorder/Recorder.h"

// Drives the Recorder's observable fields from tests, the way the start, stop,
// device and preview code would, with the same change announcements.
class RecorderTestAccess {
public:
    static void setState(Recorder& r, Recorder::State s) { r.setState(s); }
    static void setElapsed(Recorder& r, double seconds) { r.setElapsed(seconds); }
    // Goes through assign with the property's tag; a direct write to paused_ would skip whatever
    // assign does about a change.
    static void setPaused(Recorder& r, bool paused) { r.assign(Recorder::Property::paused, r.paused_, paused); }
    static void setApps(Recorder& r, QList<AppSource> apps) { r.setApps(std::move(apps)); }
    static void setMics(Recorder& r, QList<MicOption> mics) { r.setMics(std::move(mics)); }
    static void setLastFile(Recorder& r, std::optional<QString> file) { r.setLastFile(std::move(file)); }
    static void setOutputs(Recorder& r, QList<Devices::Output> outputs) { r.setOutputs(std::move(outputs)); }
    static void setCurrentOutputUID(Recorder& r, QString uid) { r.setCurrentOutputUID(std::move(uid)); }
    static void setPreview(Recorder& r, std::optional<QImage> image) { r.setPreview(std::move(image)); }
    static QCoro::Task<> capturePreview(Recorder& r) { return r.capturePreview(); }
    static bool previewLoopRunning(const Recorder& r) { return r.previewLoopRunning_; }
    // A plain write to the field: this call by itself announces nothing.
    static void setRecordingShortName(Recorder& r, QString name) { r.recordingShortName_ = std::move(name); }
};
