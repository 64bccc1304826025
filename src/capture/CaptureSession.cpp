#include "capture/CaptureSession.h"

#include "capture/RecError.h"
#include "platform/audio/AudioCaptureService.h"
#include "platform/core/Background.h"
#include "platform/core/Clock.h"
#include "platform/core/FileLock.h"
#include "platform/core/PlatformError.h"
#include "platform/media/MovieWriter.h"
#include "platform/screen/ScreenService.h"

#include <QFileInfo>
#include <QPromise>

#include <qcoro/qcorofuture.h>

#include <algorithm>

using platform::media::AudioSettings;
using platform::media::MovieWriter;
using platform::media::MovieWriterInput;
using platform::media::VideoSettings;

namespace {

constexpr int64_t kBitsPerPixelPerSecond = 4;
constexpr int64_t kMinVideoBitRate = 4'000'000;
constexpr int64_t kMaxVideoBitRate = 20'000'000;
constexpr int64_t kMonoAudioBitRate = 128'000;
constexpr int64_t kAudioBitRate = 192'000;
constexpr int kAudioSampleRate = 48000;
constexpr double kNsPerSecond = 1e9;

std::shared_ptr<MovieWriterInput> audioInput(int channels, const QString& name, bool isDefault)
{
    return std::make_shared<MovieWriterInput>(
        AudioSettings{kAudioSampleRate, channels, CaptureSession::audioBitRate(channels), name, isDefault});
}

} // namespace

// The running capture: pictures, the application's sound and the microphone.
struct CaptureSession::Stream {
    std::unique_ptr<platform::FrameStream> frames;
    std::unique_ptr<platform::AudioStream> audio;
    std::unique_ptr<platform::AudioStream> microphone;

    // Starts each part; a part that fails ends the ones begun (their owners'
    // destructors stop them) and its error is thrown.
    void start()
    {
        frames->start();
        if (audio)
            audio->start();
        if (microphone)
            microphone->start();
    }
    void stop()
    {
        frames->stop();
        if (audio)
            audio->stop();
        if (microphone)
            microphone->stop();
    }
};

int64_t CaptureSession::videoBitRate(int width, int height)
{
    return std::clamp(int64_t(width) * height * kBitsPerPixelPerSecond, kMinVideoBitRate, kMaxVideoBitRate);
}

int64_t CaptureSession::audioBitRate(int channelCount)
{
    return channelCount == 1 ? kMonoAudioBitRate : kAudioBitRate;
}

CaptureSession::CaptureSession(const platform::Services& services, QString url, int width, int height)
    : services_(services), url_(std::move(url)), width_(width), height_(height)
{
    // The writer would replace a file already there, and that may be a take kept
    // after a failed save: refuse instead of destroying it.
    if (QFileInfo::exists(url_))
        throw platform::PlatformError("A file is already at " + url_);
    writer_ = std::make_unique<MovieWriter>(url_); // throws the writer's error
    // A raw movie that can no longer be written (a full disk, an I/O error)
    // ends the take at once, the way a stream that stops by itself does.
    writer_->setOnWriteFailure([this](const QString& text) { didStop(text); });
    vIn_ = std::make_shared<MovieWriterInput>(VideoSettings{width_, height_, videoBitRate(width_, height_)});
    sysIn_ = audioInput(2, "System audio", true);
    micIn_ = audioInput(1, "Microphone", false);
    for (const auto& input : {vIn_, sysIn_, micIn_}) {
        input->setExpectsMediaDataInRealTime(true);
        writer_->add(input);
    }
}

CaptureSession::~CaptureSession()
{
    // A session dropped without stop (a failed start): end the capture before
    // the queue and the writer it feeds go.
    stream_.reset();
}

QCoro::Task<> CaptureSession::start(platform::ContentFilter filter, platform::StreamConfiguration config, bool withMic)
{
    if (!writer_->startWriting()) {
        if (const auto error = writer_->error())
            throw platform::PlatformError(*error);
        throw RecError("Could not start the file writer");
    }
    // The raw is ours from now until the session goes (after its save): the
    // recovery of another launch leaves a locked raw alone.
    rawLock_ = std::make_unique<platform::FileLock>(url_, platform::FileLock::Mode::shared);
    // The stream, with its outputs for the screen, the sound and (when
    // asked) the microphone, all delivering on q_.
    auto stream = std::make_shared<Stream>();
    platform::FrameStreamCallbacks callbacks;
    callbacks.onFrame = [this](platform::VideoFrame frame) {
        q_.async([this, frame = std::move(frame)]() mutable { didOutput(std::move(frame), OutputType::screen); });
    };
    callbacks.onUnexpectedStop = [this](const QString& description) { didStop(description); };
    stream->frames = services_.screen->makeFrameStream(filter, config, std::move(callbacks));
    const auto deliverAs = [this](OutputType type) {
        return [this, type](platform::AudioBuffer buffer) {
            q_.async([this, type, buffer = std::move(buffer)]() mutable { didOutput(std::move(buffer), type); });
        };
    };
    if (config.capturesAudio && services_.audioCapture)
        stream->audio = services_.audioCapture->makeApplicationAudioStream(config, deliverAs(OutputType::audio));
    if (withMic && services_.audioCapture)
        stream->microphone = services_.audioCapture->makeMicrophoneStream(config, deliverAs(OutputType::microphone));
    // Start capturing and wait for it, without holding up the main thread.
    auto starting = [stream] { stream->start(); };
    co_await platform::inBackground(starting);
    stream_ = std::move(stream);
}

void CaptureSession::didOutput(platform::media::MediaSample sample, OutputType type)
{
    if (stopping_)
        return;
    if (auto* frame = std::get_if<platform::VideoFrame>(&sample)) {
        const bool valid = frame->width > 0 && frame->height > 0 &&
                           (frame->status != platform::FrameStatus::complete || frame->pixels);
        if (valid && type == OutputType::screen)
            didOutputFrame(*frame);
        return;
    }
    auto& buffer = std::get<platform::AudioBuffer>(sample);
    if (!buffer.isValid())
        return;
    if (type == OutputType::microphone) {
        if (!started_ || !micIn_->isReadyForMoreMediaData())
            return;
        if (micMuted_) // silenced, not left out: the track keeps its length
            std::fill(buffer.samples.begin(), buffer.samples.end(), 0.0f);
        micIn_->append(std::move(sample));
        ++micSamples_;
    } else if (type == OutputType::audio) {
        if (started_ && sysIn_->isReadyForMoreMediaData())
            sysIn_->append(std::move(sample));
    }
}

void CaptureSession::didOutputFrame(const platform::VideoFrame& frame)
{
    // Only complete frames are written; idle ones carry no new picture.
    if (frame.status != platform::FrameStatus::complete)
        return;
    // The first one anchors every track's time line.
    if (!started_) {
        writer_->startSession(frame.ptsNs);
        started_ = true;
        const int64_t now = platform::monotonicNs();
        const int64_t age = std::max<int64_t>(0, now - frame.ptsNs);
        firstFrameDate_ = now - age;
    }
    if (vIn_->isReadyForMoreMediaData())
        vIn_->append(frame);
}

std::optional<double> CaptureSession::videoTimeNow()
{
    std::optional<double> seconds;
    q_.sync([&] {
        if (firstFrameDate_)
            seconds = double(platform::monotonicNs() - *firstFrameDate_) / kNsPerSecond;
    });
    return seconds;
}

void CaptureSession::didStop(const QString& description)
{
    if (onUnexpectedStop)
        onUnexpectedStop(description);
}

QCoro::Task<> CaptureSession::stop()
{
    // Stop the stream and wait for it; its errors do not matter here.
    if (stream_) {
        auto stream = std::move(stream_);
        auto stopping = [stream] { stream->stop(); };
        try {
            co_await platform::inBackground(stopping);
        } catch (const std::exception&) {
        }
    }
    // Finish on the queue, after every sample already queued there.
    auto promise = std::make_shared<QPromise<std::exception_ptr>>();
    QFuture<std::exception_ptr> finished = promise->future();
    promise->start();
    q_.async([this, promise] {
        finishWriting([promise](std::exception_ptr error) {
            promise->addResult(error);
            promise->finish();
        });
    });
    const std::exception_ptr error = co_await finished;
    if (error)
        std::rethrow_exception(error);
}

void CaptureSession::finishWriting(const std::function<void(std::exception_ptr)>& done)
{
    // Samples still queued behind this one are dropped.
    stopping_ = true;
    // No complete picture ever came: there is no movie to keep.
    if (!started_) {
        writer_->cancelWriting();
        done(std::make_exception_ptr(RecError("Nothing was captured (no video frames).")));
        return;
    }
    // The encoders drain on their own threads; the queue does not wait.
    for (const auto& input : {vIn_, sysIn_, micIn_})
        input->markAsFinished();
    writer_->finishWriting([this, done] {
        if (writer_->status() == MovieWriter::Status::completed)
            done(nullptr);
        else if (const auto error = writer_->error())
            done(std::make_exception_ptr(platform::PlatformError(*error)));
        else
            done(std::make_exception_ptr(RecError("Could not finish the file")));
    });
}
