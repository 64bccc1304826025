#include "platform/media/MovieWriterInput.h"

#include "platform/media/SampleEncoder.h"

#include <pthread.h>

namespace platform::media {

namespace {
// Queue lengths, in samples. A 1080p picture is 8 MB, so the real-time video
// queue holds a quarter second of pictures: enough to ride out an encoder
// hiccup (keyframes, lookahead) without holding much memory. Sound comes in
// runs of about 20 ms, so 100 runs are two seconds.
constexpr size_t kRealTimeVideoQueueFrames = 8;
constexpr size_t kOfflineVideoQueueFrames = 16;
constexpr size_t kRealTimeAudioQueueBuffers = 100;
constexpr size_t kOfflineAudioQueueBuffers = 200;
} // namespace

MovieWriterInput::MovieWriterInput(Settings settings) : settings_(std::move(settings)) {}

MovieWriterInput::~MovieWriterInput()
{
    cancel();
}

void MovieWriterInput::setExpectsMediaDataInRealTime(bool realTime)
{
    std::lock_guard lock(mutex_);
    realTime_ = realTime;
}

bool MovieWriterInput::expectsMediaDataInRealTime() const
{
    std::lock_guard lock(mutex_);
    return realTime_;
}

size_t MovieWriterInput::capacity() const
{
    const bool video = std::holds_alternative<VideoSettings>(settings_);
    if (video)
        return realTime_ ? kRealTimeVideoQueueFrames : kOfflineVideoQueueFrames;
    return realTime_ ? kRealTimeAudioQueueBuffers : kOfflineAudioQueueBuffers;
}

bool MovieWriterInput::isReadyForMoreMediaData() const
{
    std::lock_guard lock(mutex_);
    return writing_ && !finished_ && queue_.size() < capacity();
}

bool MovieWriterInput::append(MediaSample sample)
{
    {
        std::lock_guard lock(mutex_);
        if (!writing_ || finished_ || queue_.size() >= capacity())
            return false;
        queue_.push_back(std::move(sample));
    }
    wake_.notify_one();
    return true;
}

void MovieWriterInput::markAsFinished()
{
    {
        std::lock_guard lock(mutex_);
        finished_ = true;
    }
    wake_.notify_one();
}

void MovieWriterInput::begin(std::unique_ptr<SampleEncoder> encoder, std::function<void()> drained)
{
    std::lock_guard lock(mutex_);
    encoder_ = std::move(encoder);
    drained_ = std::move(drained);
    writing_ = true;
    worker_ = std::thread([this] { run(); });
}

void MovieWriterInput::cancel()
{
    {
        std::lock_guard lock(mutex_);
        cancelled_ = true;
        writing_ = false;
        queue_.clear();
    }
    wake_.notify_one();
    if (worker_.joinable()) {
        // Only a completion handler that drops the writer runs on the worker.
        if (worker_.get_id() == std::this_thread::get_id())
            worker_.detach();
        else
            worker_.join();
    }
    encoder_.reset(); // it refers to the writer's file, which may go next
}

void MovieWriterInput::run()
{
    const bool video = std::holds_alternative<VideoSettings>(settings_);
    pthread_setname_np(pthread_self(), video ? "Mervane.enc.v" : "Mervane.enc.a");
    for (;;) {
        MediaSample sample;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] { return cancelled_ || finished_ || !queue_.empty(); });
            if (cancelled_)
                return;
            if (queue_.empty()) // finished and drained
                break;
            sample = std::move(queue_.front());
            queue_.pop_front();
        }
        encoder_->encode(std::move(sample));
    }
    encoder_->finish();
    {
        std::lock_guard lock(mutex_);
        writing_ = false;
    }
    drained_();
}

} // namespace platform::media
