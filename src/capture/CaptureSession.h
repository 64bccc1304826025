#pragma once

#include "platform/Services.h"
#include "platform/core/SerialQueue.h"
#include "platform/media/MediaSample.h"
#include "platform/screen/ShareableContent.h"

#include <QObject>
#include <QString>

#include <qcoro/qcorotask.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

namespace platform {
class FileLock;
}
namespace platform::media {
class MovieWriter;
class MovieWriterInput;
} // namespace platform::media

// Records one take into a raw movie: the picture, the application's sound and
// the microphone. Created, started and stopped on the main thread; samples are
// handled on its "Mervane.capture" queue, which never waits for the encoders:
// a sample an input cannot take at once is dropped. Used for one take only.
class CaptureSession : public QObject {
    Q_OBJECT
public:
    // Prepares the writer for a new file at `url`; throws PlatformError when a
    // file is already there, or the writer's error.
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
    int width() const { return width_; }
    int height() const { return height_; }

    // Called on a platform thread when the stream stops without being asked,
    // or on an encoder thread when the raw movie can no longer be written.
    std::function<void(const QString& description)> onUnexpectedStop;

    // The raw movie's video bit rate: 4 bits a second per pixel, clamped to
    // 4 to 20 Mbit/s.
    static int64_t videoBitRate(int width, int height);
    // The raw movie's AAC bit rate: 128 kbit/s for one channel, 192 otherwise.
    static int64_t audioBitRate(int channelCount);

private:
    // The kinds of samples the stream delivers.
    enum class OutputType { screen = 0, audio = 1, microphone = 2 };
    struct Stream;

    void didOutput(platform::media::MediaSample sample, OutputType type);    // on q_
    void didOutputFrame(const platform::VideoFrame& frame);                  // on q_
    void finishWriting(const std::function<void(std::exception_ptr)>& done); // on q_
    void didStop(const QString& description);                                // platform or encoder thread

    const platform::Services services_;
    const QString url_;
    const int width_;
    const int height_;
    std::unique_ptr<platform::media::MovieWriter> writer_;
    std::shared_ptr<platform::media::MovieWriterInput> vIn_;
    std::shared_ptr<platform::media::MovieWriterInput> sysIn_;
    std::shared_ptr<platform::media::MovieWriterInput> micIn_;
    // Declared after the writer so it is drained before the writer goes, and
    // before the stream so the stream stops before it goes.
    platform::SerialQueue q_{"Mervane.capture"};
    std::shared_ptr<Stream> stream_; // set once capturing began; main thread
    bool started_ = false;           // on q_
    bool stopping_ = false;          // on q_
    std::atomic<qint64> micSamples_{0};
    std::atomic<bool> micMuted_{false};
    std::optional<int64_t> firstFrameDate_; // on q_; platform::monotonicNs of the first complete frame
    std::unique_ptr<platform::FileLock> rawLock_; // main thread; held from start on
};
