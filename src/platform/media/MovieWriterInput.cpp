#include "platform/media/MovieWriterInput.h"

#include "platform/media/SampleEncoder.h"

namespace platform::media {

namespace {
// Queue lengths, in samples. A 1080p picture is 8 MB here, before its
// conversion to YUV (3 MB), so the real-time video queue is only there for
// the converting thread being late by a frame or two; a slow stretch of the
// encoder is taken up behind the conversion, by the encoder's own queue of
// smaller pictures. Sound comes in runs of about 20 ms, so 100 runs are two
// seconds.
constexpr size_t kRealTimeVideoQueueFrames = 3;
constexpr size_t kOfflineVideoQueueFrames = 16;
constexpr size_t kRealTimeAudioQueueBuffers = 100;
constexpr size_t kOfflineAudioQueueBuffers = 200;
} // namespace

MovieWriterInput::MovieWriterInput(Settings settings)
    : settings_(std::move(settings)), worker_(isVideo() ? "Mervane.enc.v" : "Mervane.enc.a")
{
    worker_.setCapacity(capacity());
}

MovieWriterInput::~MovieWriterInput()
{
    cancel();
}

void MovieWriterInput::setExpectsMediaDataInRealTime(bool realTime)
{
    std::lock_guard lock(mutex_);
    realTime_ = realTime;
    worker_.setCapacity(capacity());
}

bool MovieWriterInput::expectsMediaDataInRealTime() const
{
    std::lock_guard lock(mutex_);
    return realTime_;
}

bool MovieWriterInput::isVideo() const
{
    return std::holds_alternative<PictureFormat>(settings_);
}

size_t MovieWriterInput::capacity() const
{
    if (isVideo())
        return realTime_ ? kRealTimeVideoQueueFrames : kOfflineVideoQueueFrames;
    return realTime_ ? kRealTimeAudioQueueBuffers : kOfflineAudioQueueBuffers;
}

bool MovieWriterInput::isReadyForMoreMediaData() const
{
    std::lock_guard lock(mutex_);
    return writing_ && !finished_ && worker_.hasRoom();
}

bool MovieWriterInput::append(MediaSample sample)
{
    std::lock_guard lock(mutex_);
    // Under the lock, so no sample comes in after markAsFinished.
    return writing_ && !finished_ && worker_.push(std::move(sample));
}

void MovieWriterInput::markAsFinished()
{
    {
        std::lock_guard lock(mutex_);
        finished_ = true;
    }
    worker_.finish();
}

void MovieWriterInput::begin(std::unique_ptr<SampleEncoder> encoder, std::function<void()> drained)
{
    std::lock_guard lock(mutex_);
    encoder_ = std::move(encoder);
    writing_ = true;
    worker_.start([this](MediaSample sample) { encoder_->encode(std::move(sample)); },
                  [this, drained = std::move(drained)] {
                      encoder_->finish();
                      {
                          std::lock_guard lock(mutex_);
                          writing_ = false;
                      }
                      drained();
                  });
}

void MovieWriterInput::cancel()
{
    {
        std::lock_guard lock(mutex_);
        writing_ = false;
    }
    // Only a completion handler that drops the writer runs on the worker: the
    // worker then lets its thread go rather than wait for itself.
    worker_.stop();
    encoder_.reset(); // it refers to the writer's file, which may go next
}

} // namespace platform::media
