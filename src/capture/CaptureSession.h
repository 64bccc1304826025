#pragma once

#include "platform/Services.h"
#include "platform/screen/ShareableContent.h"

#include <QObject>
#include <QString>

#include <qcoro/qcorotask.h>

#include <atomic>
#include <functional>
#include <optional>

// Records one take into a raw movie: the picture, the application's sound and
// the microphone. Created, started and stopped on the main thread; samples are
// handled on its "Mervane.capture" queue. Used for one take only.
// (Filled in by the capture-session work; this is the interface the start and
// stop sequences rely on.)
class CaptureSession : public QObject {
    Q_OBJECT
public:
    // Deletes any file at `url` and prepares the writer; throws the writer's error.
    CaptureSession(const platform::Services& services, QString url, int width, int height);
    ~CaptureSession() override;

    // Starts the stream and the writer; returns once capturing, or throws.
    QCoro::Task<> start(platform::ContentFilter filter, platform::StreamConfiguration config, bool withMic);

    // Stops the stream and finishes the file; throws RecError or the writer's error.
    QCoro::Task<> stop();

    // Seconds since the first complete frame; none before it. Waits for the queue.
    std::optional<double> videoTimeNow();

    void setMicMuted(bool muted) { micMuted_ = muted; }
    bool micMuted() const { return micMuted_; }
    // Microphone buffers handed to the writer; read after stop.
    qint64 micSamples() const { return micSamples_; }
    const QString& url() const { return url_; }

    // Called on a platform thread when the stream stops without being asked.
    std::function<void(const QString& description)> onUnexpectedStop;

private:
    QString url_;
    std::atomic<bool> micMuted_{false};
    qint64 micSamples_ = 0;
};
