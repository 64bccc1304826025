#pragma once

#include "platform/media/Composition.h"
#include "platform/media/SampleOutput.h"

#include <QString>

#include <memory>
#include <mutex>
#include <vector>

namespace platform::media {

// Reads a composition through outputs: stored samples of one track, or the
// sum of audio tracks decoded to one mix format. Files are opened when reading
// starts, and each output reads its files on its own, so outputs can be pulled
// from different threads at once. Memory does not grow with the length read.
class CompositionReader {
public:
    enum class Status { unknown, reading, completed, failed };

    explicit CompositionReader(const Composition& composition);
    ~CompositionReader();

    CompositionReader(const CompositionReader&) = delete;
    CompositionReader& operator=(const CompositionReader&) = delete;

    // The stored (compressed) samples of a track's source, untouched.
    SampleOutput* addTrackOutput(const CompositionTrack& track);

    // The audio of the tracks summed at unity gain as planar 32-bit float at
    // `sampleRate` in stereo, kept under full scale by a PeakLimiter (every
    // sample keeps its time); silence where no track has sound.
    SampleOutput* addAudioMixOutput(const std::vector<const CompositionTrack*>& tracks, int sampleRate);

    // Opens every file and decoder; throws PlatformError.
    void startReading();

    Status status() const;
    // Why reading failed, also where no call could throw: while outputs were read.
    QString error() const;

    // For the outputs: a failure while reading, and the end of one output.
    class Output;
    void fail(const QString& error);
    void outputEnded();

private:
    std::vector<std::unique_ptr<Output>> outputs_;
    mutable std::mutex mutex_;
    Status status_ = Status::unknown;
    QString error_;
    std::size_t endedOutputs_ = 0;
};

} // namespace platform::media
