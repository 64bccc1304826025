#pragma once

#include "platform/core/Worker.h"
#include "platform/media/AudioSettings.h"
#include "platform/media/MediaSample.h"
#include "platform/media/PictureFormat.h"

#include <functional>
#include <memory>
#include <mutex>
#include <variant>

namespace platform::media {

class SampleEncoder;

// One track of a movie writer: picture or sound. The caller hands it samples;
// it keeps them in a bounded queue and encodes them on its own worker thread,
// so append() never waits for the encoder. Every public method is thread-safe.
class MovieWriterInput {
public:
    using Settings = std::variant<PictureFormat, AudioSettings>;

    explicit MovieWriterInput(Settings settings);
    ~MovieWriterInput(); // drops what is still queued and joins the worker

    MovieWriterInput(const MovieWriterInput&) = delete;
    MovieWriterInput& operator=(const MovieWriterInput&) = delete;

    const Settings& settings() const { return settings_; }

    // In real time a live source feeds the input: the queue stays short and
    // the caller drops what does not fit. Otherwise the queue is longer and the
    // caller waits for readiness itself.
    void setExpectsMediaDataInRealTime(bool realTime);
    bool expectsMediaDataInRealTime() const;

    // True while the writer is writing, the input is not finished and its
    // queue has room.
    bool isReadyForMoreMediaData() const;

    // Queues a sample and returns at once; false (and the sample is dropped)
    // when the input is not ready.
    bool append(MediaSample sample);

    // No more samples come; what is queued is still encoded.
    void markAsFinished();

private:
    friend class MovieWriter;

    // Called by the writer when it starts writing: runs `encoder` on the
    // worker thread; `drained` runs there once the input is finished and empty.
    void begin(std::unique_ptr<SampleEncoder> encoder, std::function<void()> drained);
    // Called by the writer when it cancels: stops the worker at once.
    void cancel();
    bool isVideo() const;
    size_t capacity() const; // with mutex_ held

    const Settings settings_;
    mutable std::mutex mutex_; // the flags below
    bool realTime_ = false;
    bool writing_ = false;
    bool finished_ = false;
    std::unique_ptr<SampleEncoder> encoder_;
    Worker<MediaSample> worker_; // last: joined before the encoder goes
};

} // namespace platform::media
