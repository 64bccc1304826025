/*
 * Gives each path a muxer and, at startWriting, each input an encoder aimed at the files it was
 * added to. Samples are then encoded on the inputs' own workers, which report back through
 * inputDrained; once finishing was asked for and all inputs have drained, the files are closed and
 * the completion runs. mutex_ guards the flags and counts these steps share. Inputs and the
 * failure handler must be in place before startWriting.
 */
#include "platform/media/MovieWriter.h"

#include "platform/core/PlatformError.h"
#include "platform/media/AudioEncoder.h"
#include "platform/media/MovieMuxer.h"
#include "platform/media/VideoEncoder.h"

namespace platform::media {

namespace {

// The session start goes in as the atomic itself, not its value, because startSession may set it
// after the encoders are made.
std::unique_ptr<SampleEncoder> makeEncoder(const MovieWriterInput::Settings& settings,
                                           const std::vector<MovieMuxer*>& files,
                                           const std::atomic<int64_t>& sessionStartNs)
{
    if (const auto* video = std::get_if<PictureFormat>(&settings))
        return std::make_unique<VideoEncoder>(*video, files, sessionStartNs);
    return std::make_unique<AudioEncoder>(std::get<AudioSettings>(settings), files, sessionStartNs);
}

} // namespace

MovieWriter::MovieWriter(QString path) : MovieWriter(QStringList{std::move(path)}) {}

MovieWriter::MovieWriter(const QStringList& paths) : path_(paths.value(0))
{
    for (const QString& path : paths)
        muxers_.push_back(std::make_unique<MovieMuxer>(path));
    dropped_.assign(muxers_.size(), false);
}

MovieWriter::~MovieWriter()
{
    // Inputs may outlive the writer (their owners hold them); their encoders
    // write into the muxer, so they stop before it goes.
    for (const auto& input : inputs_)
        input->cancel();
    for (const auto& muxer : muxers_)
        muxer->finish();
}

const char* MovieWriter::videoPreset()
{
    return VideoEncoder::preset();
}

// Once writing has started, the input is ignored without an error. Places beyond the list are
// skipped: with two paths, {0, 5} leaves just the first file. startWriting pairs inputs_ and
// inputFiles_ by index, so they must grow together.
void MovieWriter::add(std::shared_ptr<MovieWriterInput> input, std::vector<size_t> files)
{
    std::lock_guard lock(mutex_);
    if (status_ != Status::unknown)
        return;
    std::vector<MovieMuxer*> muxers;
    for (size_t file : files)
        if (file < muxers_.size())
            muxers.push_back(muxers_[file].get());
    inputs_.push_back(std::move(input));
    inputFiles_.push_back(std::move(muxers));
}

void MovieWriter::setOnWriteFailure(std::function<void(const QString& text)> onFailure)
{
    // Any of the files failing is told the same way.
    for (const auto& muxer : muxers_)
        muxer->setOnFailure(onFailure);
}

void MovieWriter::startWriting()
{
    std::lock_guard lock(mutex_);
    if (status_ != Status::unknown)
        throw PlatformError("The writer of " + path_ + " was started before");
    std::vector<std::unique_ptr<SampleEncoder>> encoders;
    try {
        // Encoders come before open(), as their tracks must be in the muxers when the headers are
        // written. No input has begun yet, so a throw here leaves no worker running.
        for (size_t i = 0; i < inputs_.size(); ++i)
            encoders.push_back(makeEncoder(inputs_[i]->settings(), inputFiles_[i], sessionStartNs_));
        for (const auto& muxer : muxers_)
            muxer->open();
    } catch (const PlatformError& e) {
        error_ = e.message();
        status_ = Status::failed;
        throw;
    }
    status_ = Status::writing;
    for (size_t i = 0; i < inputs_.size(); ++i)
        inputs_[i]->begin(std::move(encoders[i]), [this] { inputDrained(); });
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
    // With no inputs, or with all of them drained earlier, no worker is left to trigger the
    // closing, so it happens here on the caller's thread.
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
        // The last input to drain and finishWriting can both get here; finalized_ lets one
        // through. With two inputs, a count of 1 returns and 2 goes on.
        if (!finishing_ || finalized_ || drainedInputs_ < inputs_.size())
            return;
        finalized_ = true;
        if (status_ == Status::writing)
            status_ = finishFiles() ? Status::completed : Status::failed;
        completion = std::move(completion_);
    }
    // Runs without the lock, so the handler may call error(), which takes the same mutex.
    if (completion)
        completion();
}

bool MovieWriter::finishFiles()
{
    bool finished = true;
    for (size_t file = 0; file < muxers_.size(); ++file) {
        MovieMuxer* muxer = muxers_[file].get();
        // The loop goes on after a failure so that the other files are still closed, while error_
        // keeps the first text: if files 1 and 2 fail, file 1's.
        if (dropped_[file] || muxer->finish())
            continue;
        if (finished)
            error_ = muxer->error();
        finished = false;
    }
    return finished;
}

void MovieWriter::cancelWriting()
{
    {
        std::lock_guard lock(mutex_);
        if (status_ != Status::writing && status_ != Status::unknown)
            return;
        status_ = Status::cancelled;
    }
    // The lock is released by now because stopping an input can wait for its worker, which may
    // itself be waiting for that lock in inputDrained.
    for (const auto& input : inputs_)
        input->cancel();
    for (const auto& muxer : muxers_)
        muxer->discard();
}

void MovieWriter::dropFile(size_t file)
{
    {
        std::lock_guard lock(mutex_);
        if (file >= muxers_.size() || dropped_[file] || finalized_)
            return;
        // Set before discard(), so that a finishing that starts meanwhile leaves this file out.
        dropped_[file] = true;
    }
    // The encoders' packets for it are refused from now on, silently.
    muxers_[file]->discard();
}

std::optional<QString> MovieWriter::error() const
{
    std::lock_guard lock(mutex_);
    return error_;
}

} // namespace platform::media
