#pragma once

#include "platform/media/MovieWriterInput.h"

#include <QString>
#include <QStringList>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

namespace platform::media {

class MovieMuxer;

// Writes one MP4 movie, or several side by side, from live samples: tracks are
// added as inputs, in the order they appear in the files; each input encodes
// on its own thread, once, and its packets go to every file it was added to.
// Each file is fragmented MP4, so it plays up to its last fragment even when
// the process dies before finishWriting. Every public method is thread-safe.
class MovieWriter {
public:
    enum class Status { unknown = 0, writing = 1, completed = 2, failed = 3, cancelled = 4 };

    // Throws PlatformError when no MP4 writer can be made for `path`. The file
    // itself is created by startWriting.
    explicit MovieWriter(QString path);
    // Several files at once; the first is path().
    explicit MovieWriter(const QStringList& paths);
    // Stops the inputs where they stand; a file still being written is closed
    // with what reached it so far.
    ~MovieWriter();

    MovieWriter(const MovieWriter&) = delete;
    MovieWriter& operator=(const MovieWriter&) = delete;

    // Adds a track to the files at these places in the list of paths; only
    // before startWriting.
    void add(std::shared_ptr<MovieWriterInput> input, std::vector<size_t> files = {0});

    // Told, on an encoder thread, when a file cannot be written any more
    // (a full disk, an I/O error): the writer then drops everything and its
    // finishing fails. It may only hand the text on. Set before startWriting.
    void setOnWriteFailure(std::function<void(const QString& text)> onFailure);

    // Opens the encoders and the files; throws PlatformError.
    void startWriting();

    // Samples earlier than `sourceTimeNs` (platform::monotonicNs) are left out;
    // the file's time line begins there.
    void startSession(int64_t sourceTimeNs);

    // Finishes every input, drains the encoders, writes the index and closes
    // the file; `completion` then runs on an encoder thread. Check status().
    void finishWriting(std::function<void()> completion);

    // Stops at once and deletes the files.
    void cancelWriting();

    // Stops writing the file at this place in the list of paths and deletes
    // it; the others go on, and finishing leaves it out.
    void dropFile(size_t file);

    Status status() const { return status_.load(); }
    // The x264 preset of every picture track (a tuning constant).
    static const char* videoPreset();
    // Why the writing failed, also where no call could throw: on an encoder thread.
    std::optional<QString> error() const;
    const QString& path() const { return path_; }

private:
    void inputDrained();
    void completeIfDrained(); // runs the completion once every input drained
    void fail(const QString& text);

    bool finishFiles(); // with mutex_ held; false (and error_) when one failed

    const QString path_;
    std::vector<std::unique_ptr<MovieMuxer>> muxers_;
    std::vector<bool> dropped_; // by place in muxers_, with mutex_ held
    std::vector<std::shared_ptr<MovieWriterInput>> inputs_;
    std::vector<std::vector<MovieMuxer*>> inputFiles_; // the files of each input
    std::atomic<Status> status_{Status::unknown};
    std::atomic<int64_t> sessionStartNs_{INT64_MIN};
    mutable std::mutex mutex_;
    std::optional<QString> error_;
    std::function<void()> completion_;
    size_t drainedInputs_ = 0;
    bool finishing_ = false;
    bool finalized_ = false; // the file was closed after finishing
};

} // namespace platform::media
