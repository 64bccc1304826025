#pragma once

#include "capture/LevelTap.h"
#include "capture/PauseTimeline.h"
#include "capture/SoundLevels.h"
#include "platform/Services.h"
#include "platform/core/SerialQueue.h"
#include "platform/media/MediaSample.h"
#include "platform/media/PictureFormat.h"
#include "platform/screen/ShareableContent.h"
#include "platform/screen/StreamConfiguration.h"

#include <QObject>
#include <QString>

#include <qcoro/qcorotask.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>

namespace platform {
class FileLock;
}
namespace platform::media {
class MovieWriter;
class MovieWriterInput;
} // namespace platform::media

class LiveMix;

// Records one take, either into a raw movie (the picture, the application's
// sound and the microphone, to be mixed after the take) or straight into the
// finished movie (the picture and the live sum of the sound and the
// announcements), optionally with the raw tracks written beside it from the
// same encoded picture. Created, started and stopped on the main thread;
// samples are handled on its "Mervane.capture" queue, which never waits for
// the encoders: a sample an input cannot take at once is dropped. Used for one
// take only.
class CaptureSession : public QObject {
    Q_OBJECT
public:
    // What the session writes at its url.
    struct Output {
        bool liveMix = false; // false: the raw tracks
        // With liveMix: the raw tracks are also written here.
        std::optional<QString> tracksUrl;
    };

    // Prepares the writer for new files at `url` (and at the tracks url);
    // throws PlatformError when a file is already at either, or the writer's
    // error.
    // Its pictures are in `format`.
    CaptureSession(const platform::Services& services, QString url, platform::media::PictureFormat format,
                   Output output);
    // A raw take.
    CaptureSession(const platform::Services& services, QString url, platform::media::PictureFormat format);
    ~CaptureSession() override;

    // Starts the stream and the writer; returns once capturing, or throws.
    // The stream's picture size and pace are the session's format, whatever
    // `config` says of them.
    QCoro::Task<> start(platform::ContentFilter filter, platform::StreamConfiguration config, bool withMic);

    // Stops the stream and finishes the file; throws RecError or the writer's error.
    QCoro::Task<> stop();

    // Seconds of the take since the first complete frame, paused time left
    // out; none before it. Waits for the queue.
    std::optional<double> videoTimeNow();

    // While paused, pictures and sound that arrive are dropped; after a
    // resume every sample is moved back by the time paused, so the files go
    // on where they stopped. False when already paused (or not paused).
    // Main thread; wait for the queue.
    bool pause();
    bool resume();
    bool paused() const;
    // The time paused so far, the pause under way included.
    double pausedSeconds() const;

    // Sums an announcement file into the live sound from `atSeconds` into the
    // movie. True when it was placed; false when the session writes no live
    // sum, has stopped, the file could not be read, or its place had already
    // passed (then it is for the mixer). Decodes off the main thread.
    QCoro::Task<bool> addAnnouncement(QString url, double atSeconds);
    // The announcement files placed in the live sum; read after stop.
    std::set<QString> placedAnnouncements() const;

    // Stops writing the raw tracks beside the movie and deletes their file,
    // to make room on the disk; the movie goes on. Main thread.
    void dropTracks();
    // The raw tracks file written beside the movie: none for a raw take, or
    // once dropped. Main thread.
    std::optional<QString> tracksFile() const;

    void setMicMuted(bool muted) { micMuted_ = muted; }
    bool micMuted() const { return micMuted_; }
    // Microphone buffers handed to the writer; read after stop.
    qint64 micSamples() const { return micSamples_; }
    // The peaks of the application's sound and the microphone since the last
    // call, as they went into the sum and the tracks (the microphone silent
    // while muted, nothing while paused). One reader: the window's meters.
    // Main thread, once started; waits for nothing.
    SoundLevels takeLevels();
    const QString& url() const { return url_; }
    const Output& output() const { return output_; }
    const platform::media::PictureFormat& format() const { return format_; }

    // Called on a platform thread when the stream stops without being asked,
    // or on an encoder thread when the raw movie can no longer be written.
    std::function<void(const QString& description)> onUnexpectedStop;

    // The raw movie's AAC bit rate: 128 kbit/s for one channel, 192 otherwise.
    static int64_t audioBitRate(int channelCount);

private:
    // The kinds of samples the stream delivers.
    enum class OutputType { screen = 0, audio = 1, microphone = 2 };
    struct Stream;

    void didOutput(platform::media::MediaSample sample, OutputType type); // on q_
    void didOutputFrame(const platform::VideoFrame& frame);               // on q_
    bool placeOnTake(platform::media::MediaSample& sample) const;         // on q_
    QStringList outputPaths() const;                                      // the url, then the tracks url when written
    void finishWriting(const std::function<void(std::exception_ptr)>& done); // on q_
    void handOnLiveMix();                                                    // on q_
    void handOnLiveMixRest();                                                // on q_
    void didStop(const QString& description);                                // platform or encoder thread

    const platform::Services services_;
    const QString url_;
    const platform::media::PictureFormat format_;
    const Output output_;
    std::unique_ptr<platform::media::MovieWriter> writer_;
    std::shared_ptr<platform::media::MovieWriterInput> vIn_;
    std::shared_ptr<platform::media::MovieWriterInput> sysIn_; // none when no raw tracks are written
    std::shared_ptr<platform::media::MovieWriterInput> micIn_; // none when no raw tracks are written
    std::shared_ptr<platform::media::MovieWriterInput> mixIn_; // the live sum; none for a raw take
    // Noted on q_ where each sound goes in, taken by the meters; they outlive the queue.
    LevelTap applicationLevel_;
    LevelTap microphoneLevel_;
    // Declared after the writer so it is drained before the writer goes, and
    // before the stream so the stream stops before it goes.
    mutable platform::SerialQueue q_{"Mervane.capture"};
    std::shared_ptr<Stream> stream_; // set once capturing began; main thread
    bool started_ = false;           // on q_
    bool stopping_ = false;          // on q_
    std::atomic<qint64> micSamples_{0};
    std::atomic<bool> micMuted_{false};
    std::optional<int64_t> firstFrameDate_;          // on q_; when the first complete frame was taken, in take time
    PauseTimeline pauses_;                           // on q_
    std::unique_ptr<LiveMix> liveMix_;               // on q_; made at the first complete frame
    bool withApplicationSound_ = false;              // set by start, before any sample
    bool withMicrophone_ = false;                    // set by start, before any sample
    int64_t videoEndNs_ = 0;                         // on q_; the end of the latest picture written
    std::set<QString> placedAnnouncements_;          // on q_
    int64_t droppedSumFrames_ = 0;                   // on q_
    std::atomic<bool> tracksDropped_{false};         // written on the main thread, read on q_
    std::unique_ptr<platform::FileLock> rawLock_;    // main thread; held from start on
    std::unique_ptr<platform::FileLock> tracksLock_; // main thread; held from start on until dropped
};
