#include "platform/media/MovieWriter.h"

#include "platform/core/PlatformError.h"
#include "platform/media/AudioEncoder.h"
#include "platform/media/MovieMuxer.h"
#include "platform/media/VideoEncoder.h"

namespace platform::media {

namespace {

std::unique_ptr<SampleEncoder> makeEncoder(const MovieWriterInput::Settings& settings, MovieMuxer& muxer,
                                           const std::atomic<int64_t>& sessionStartNs)
{
    if (const auto* video = std::get_if<VideoSettings>(&settings))
        return std::make_unique<VideoEncoder>(*video, muxer, sessionStartNs);
    return std::make_unique<AudioEncoder>(std::get<AudioSettings>(settings), muxer, sessionStartNs);
}

} // namespace

MovieWriter::MovieWriter(QString path) : path_(std::move(path)), muxer_(std::make_unique<MovieMuxer>(path_)) {}

MovieWriter::~MovieWriter()
{
    // Inputs may outlive the writer (their owners hold them); their encoders
    // write into the muxer, so they stop before it goes.
    for (const auto& input : inputs_)
        input->cancel();
    muxer_->finish();
}

const char* MovieWriter::videoPreset()
{
    return VideoEncoder::preset();
}

void MovieWriter::add(std::shared_ptr<MovieWriterInput> input)
{
    std::lock_guard lock(mutex_);
    if (status_ == Status::unknown)
        inputs_.push_back(std::move(input));
}

void MovieWriter::setOnWriteFailure(std::function<void(const QString& text)> onFailure)
{
    muxer_->setOnFailure(std::move(onFailure));
}

bool MovieWriter::startWriting()
{
    std::lock_guard lock(mutex_);
    if (status_ != Status::unknown)
        return false;
    std::vector<std::unique_ptr<SampleEncoder>> encoders;
    try {
        for (const auto& input : inputs_)
            encoders.push_back(makeEncoder(input->settings(), *muxer_, sessionStartNs_));
        muxer_->open();
    } catch (const PlatformError& e) {
        error_ = e.message();
        status_ = Status::failed;
        return false;
    }
    status_ = Status::writing;
    for (size_t i = 0; i < inputs_.size(); ++i)
        inputs_[i]->begin(std::move(encoders[i]), [this] { inputDrained(); });
    return true;
}

void MovieWriter::startSession(int64_t sourceTimeNs)
{
    sessionStartNs_ = sourceTimeNs;
}

void MovieWriter::finishWriting(std::function<void()> completion)
{
    {
        std::lock_guard lock(mutex_);
        if (status_ != Status::writing || finishing_) {
            if (!finishing_ && completion)
                completion(); // nothing to finish: the status stays as it is
            return;
        }
        finishing_ = true;
        completion_ = std::move(completion);
    }
    // Inputs the caller already marked finished may have drained before now.
    for (const auto& input : inputs_)
        input->markAsFinished();
    completeIfDrained();
}

void MovieWriter::inputDrained()
{
    {
        std::lock_guard lock(mutex_);
        ++drainedInputs_;
    }
    completeIfDrained();
}

void MovieWriter::completeIfDrained()
{
    std::function<void()> completion;
    {
        std::lock_guard lock(mutex_);
        if (!finishing_ || finalized_ || drainedInputs_ < inputs_.size())
            return;
        finalized_ = true;
        if (status_ == Status::writing) {
            const bool finished = muxer_->finish();
            if (!finished)
                error_ = muxer_->error();
            status_ = finished ? Status::completed : Status::failed;
        }
        completion = std::move(completion_);
    }
    if (completion)
        completion();
}

void MovieWriter::cancelWriting()
{
    {
        std::lock_guard lock(mutex_);
        if (status_ != Status::writing && status_ != Status::unknown)
            return;
        status_ = Status::cancelled;
    }
    for (const auto& input : inputs_)
        input->cancel();
    muxer_->discard();
}

std::optional<QString> MovieWriter::error() const
{
    std::lock_guard lock(mutex_);
    return error_;
}

} // namespace platform::media
