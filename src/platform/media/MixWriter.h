#pragma once

#include "platform/media/SampleBuffer.h"

#include <QString>

#include <functional>
#include <memory>
#include <mutex>
#include <vector>

struct AVPacket;

namespace platform {
class SerialQueue;
}

namespace platform::media {

struct TrackFormat;
class MixWriter;

// One track of a MixWriter. Each input is fed by one thread at a time; inputs
// of one writer may be fed from different threads at once.
class MixWriterInput {
public:
    ~MixWriterInput();

    // False once the input is finished, or while it is ahead of another
    // unfinished input by more than the interleaving window (so both tracks
    // reach the file side by side and memory stays bounded).
    bool isReadyForMoreMediaData() const;

    // Runs `block` on `queue` whenever the input is ready for more; the block
    // appends while ready and returns when it is not.
    void requestMediaDataWhenReady(SerialQueue& queue, std::function<void()> block);

    // Writes (or encodes and writes) one buffer; false when that failed.
    bool append(const SampleBuffer& buffer);

    // No more buffers: an encoder hands out what it still holds.
    void markAsFinished();

private:
    friend class MixWriter;
    struct State;
    MixWriterInput(MixWriter& writer, std::unique_ptr<State> state);
    bool appendPacket(const SampleBuffer& buffer);
    bool appendAudio(const SampleBuffer& buffer);
    int writeEncoded(AVPacket* packet);

    MixWriter& writer_;
    std::unique_ptr<State> state_;
};

// Writes an MP4 movie from stored video samples, passed through untouched, and
// decoded audio encoded to AAC, with FFmpeg. Thread-safe as described on the
// inputs; finishWriting and cancelWriting run after every feeding thread stopped.
class MixWriter {
public:
    enum class Status { unknown, writing, completed, failed, cancelled };

    // Prepares a writer for `path`; throws PlatformError when FFmpeg has no MP4 muxer.
    explicit MixWriter(const QString& path);
    ~MixWriter(); // cancels a writing that was not finished

    MixWriter(const MixWriter&) = delete;
    MixWriter& operator=(const MixWriter&) = delete;

    // The movie's index goes ahead of the media data (a second pass at the end).
    void setShouldOptimizeForNetworkUse(bool on);

    // Stored samples in the format of `hint` (none: the writing cannot start).
    MixWriterInput* addPassThroughInput(std::shared_ptr<const TrackFormat> hint);

    // Planar float audio at `sampleRate`, encoded to AAC; throws PlatformError
    // when the AAC encoder cannot be opened.
    MixWriterInput* addAacInput(int sampleRate, int channels, int bitRate);

    // Opens the file and writes the header; throws PlatformError.
    void startWriting();

    // Completes the file; blocks for the index pass. Throws PlatformError,
    // also with the reason an input met while it was fed.
    void finishWriting();

    // Stops writing and removes the unfinished file.
    void cancelWriting();

    Status status() const;
    // Why it failed, also where no call could throw: while inputs were fed.
    QString error() const;

private:
    friend class MixWriterInput;
    struct State;

    bool isReady(const MixWriterInput& input) const;
    bool readyLocked(const MixWriterInput& input) const; // with the schedule lock held
    [[noreturn]] void failWith(const QString& error);    // setFailed, then throws
    void setFailed(const QString& error);
    void advance(MixWriterInput& input, double seconds, bool finished);
    void wake();

    std::unique_ptr<State> state_;
    std::vector<std::unique_ptr<MixWriterInput>> inputs_;
};

} // namespace platform::media
