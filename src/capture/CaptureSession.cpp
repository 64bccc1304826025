#include "capture/CaptureSession.h"

#include "capture/LiveMix.h"
#include "platform/audio/AudioCaptureService.h"
#include "platform/core/Background.h"
#include "platform/core/Clock.h"
#include "platform/core/FileLock.h"
#include "platform/core/Log.h"
#include "platform/core/PlatformError.h"
#include "platform/core/RecError.h"
#include "platform/media/AudioFileReader.h"
#include "platform/media/MovieWriter.h"
#include "platform/screen/ScreenService.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QPromise>

#include <qcoro/qcorofuture.h>

#include <algorithm>

using platform::media::AudioSettings;
using platform::media::MovieWriter;
using platform::media::MovieWriterInput;

namespace {

constexpr int64_t kMonoAudioBitRate = 128'000;
constexpr int64_t kAudioBitRate = 192'000;
constexpr int kAudioSampleRate = 48000;
constexpr double kNsPerSecond = 1e9;
// The finished movie's files: the movie itself and, optionally, the raw tracks.
constexpr size_t kMovieFile = 0;
constexpr size_t kTracksFile = 1;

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

int64_t CaptureSession::audioBitRate(int channelCount)
{
    return channelCount == 1 ? kMonoAudioBitRate : kAudioBitRate;
}

CaptureSession::CaptureSession(const platform::Services& services, QString url, platform::media::PictureFormat format)
    : CaptureSession(services, std::move(url), format, Output{})
{
}

QStringList CaptureSession::outputPaths() const
{
    QStringList paths{url_};
    if (output_.liveMix && output_.tracksUrl)
        paths.append(*output_.tracksUrl);
    return paths;
}

CaptureSession::CaptureSession(const platform::Services& services, QString url, platform::media::PictureFormat format,
                               Output output)
    : services_(services), url_(std::move(url)), format_(format), output_(std::move(output))
{
    // The writer would replace a file already there, and that may be a take kept
    // after a failed save: refuse instead of destroying it.
    for (const QString& path : outputPaths())
        if (QFileInfo::exists(path))
            throw platform::PlatformError("A file is already at " + path);
    writer_ = std::make_unique<MovieWriter>(outputPaths()); // throws the writer's error
    // A movie that can no longer be written (a full disk, an I/O error) ends
    // the take at once, the way a stream that stops by itself does.
    writer_->setOnWriteFailure([this](const QString& text) { didStop(text); });
    vIn_ = std::make_shared<MovieWriterInput>(format_);
    vIn_->setExpectsMediaDataInRealTime(true);
    if (!output_.liveMix) {
        sysIn_ = audioInput(2, "System audio", true);
        micIn_ = audioInput(1, "Microphone", false);
        for (const auto& input : {vIn_, sysIn_, micIn_}) {
            input->setExpectsMediaDataInRealTime(true);
            writer_->add(input);
        }
        return;
    }
    // The finished movie: the picture, encoded once, and the sum as one track
    // (unnamed, as the mixer writes it); the raw tracks beside it share the picture.
    mixIn_ = audioInput(LiveMix::kChannels, {}, true);
    mixIn_->setExpectsMediaDataInRealTime(true);
    if (!output_.tracksUrl) {
        writer_->add(vIn_, {kMovieFile});
        writer_->add(mixIn_, {kMovieFile});
        return;
    }
    sysIn_ = audioInput(2, "System audio", true);
    micIn_ = audioInput(1, "Microphone", false);
    writer_->add(vIn_, {kMovieFile, kTracksFile});
    writer_->add(mixIn_, {kMovieFile});
    for (const auto& input : {sysIn_, micIn_}) {
        input->setExpectsMediaDataInRealTime(true);
        writer_->add(input, {kTracksFile});
    }
}

CaptureSession::~CaptureSession()
{
    // A session dropped without stop (a failed start): end the capture before
    // the queue and the writer it feeds go.
    stream_.reset();
    // Files that never got a picture hold nothing worth keeping.
    bool pictured = true;
    q_.sync([&] { pictured = started_; });
    if (!pictured)
        for (const QString& path : outputPaths())
            QFile::remove(path);
}

QCoro::Task<> CaptureSession::start(platform::ContentFilter filter, platform::StreamConfiguration config, bool withMic)
{
    writer_->startWriting();
    // The raw is ours from now until the session goes (after its save): the
    // recovery of another launch leaves a locked raw alone.
    rawLock_ = std::make_unique<platform::FileLock>(url_, platform::FileLock::Mode::shared);
    if (const std::optional<QString> tracks = tracksFile())
        tracksLock_ = std::make_unique<platform::FileLock>(*tracks, platform::FileLock::Mode::shared);
    // The stream, with its outputs for the screen, the sound and (when
    // asked) the microphone, all delivering on q_.
    auto stream = std::make_shared<Stream>();
    // The pictures' size and pace are the take's.
    config.width = format_.width;
    config.height = format_.height;
    config.minimumFrameIntervalSeconds = format_.frameIntervalSeconds();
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
    // The live sum waits for the sources that exist; read on q_ once frames flow.
    withApplicationSound_ = stream->audio != nullptr;
    withMicrophone_ = stream->microphone != nullptr;
    // Start capturing and wait for it, without holding up the main thread.
    auto starting = [stream] { stream->start(); };
    co_await platform::inBackground(starting);
    stream_ = std::move(stream);
}

void CaptureSession::didOutput(platform::media::MediaSample sample, OutputType type)
{
    if (stopping_ || !placeOnTake(sample))
        return;
    if (auto* frame = std::get_if<platform::VideoFrame>(&sample)) {
        const bool valid = frame->width > 0 && frame->height > 0 &&
                           (frame->status != platform::FrameStatus::complete || frame->pixels);
        if (valid && type == OutputType::screen)
            didOutputFrame(*frame);
        return;
    }
    auto& buffer = std::get<platform::AudioBuffer>(sample);
    if (!buffer.isValid() || !started_)
        return;
    const bool toTracks = !tracksDropped_;
    if (type == OutputType::microphone) {
        const bool toTrack = toTracks && micIn_ && micIn_->isReadyForMoreMediaData();
        if (!toTrack && !liveMix_)
            return;
        if (micMuted_) // silenced, not left out: the track keeps its length
            std::fill(buffer.samples.begin(), buffer.samples.end(), 0.0f);
        microphoneLevel_.note(buffer.samples.data(), buffer.samples.size());
        if (liveMix_)
            liveMix_->addMicrophone(buffer);
        if (toTrack)
            micIn_->append(std::move(sample));
        ++micSamples_;
    } else if (type == OutputType::audio) {
        applicationLevel_.note(buffer.samples.data(), buffer.samples.size());
        if (liveMix_)
            liveMix_->addApplicationSound(buffer);
        if (toTracks && sysIn_ && sysIn_->isReadyForMoreMediaData())
            sysIn_->append(std::move(sample));
    }
    handOnLiveMix();
}

void CaptureSession::handOnLiveMix()
{
    if (!liveMix_)
        return;
    // A sum the encoder cannot take at once is dropped like any live sample;
    // its place in the track becomes silence.
    while (auto sum = liveMix_->take(pauses_.takeTime(platform::monotonicNs()))) {
        if (mixIn_->isReadyForMoreMediaData())
            mixIn_->append(std::move(*sum));
        else
            droppedSumFrames_ += sum->frameCount();
    }
}

void CaptureSession::handOnLiveMixRest()
{
    if (!liveMix_)
        return;
    // The track ends where the movie does: the latest picture or sound.
    if (auto sum = liveMix_->takeRest(std::max(videoEndNs_, liveMix_->endOfSoundNs())))
        mixIn_->append(std::move(*sum));
}

QCoro::Task<bool> CaptureSession::addAnnouncement(QString url, double atSeconds)
{
    if (!mixIn_)
        co_return false;
    // Decoding a few seconds of speech takes milliseconds; the sum trails the
    // present by more than that, so the place is still free afterwards.
    auto place = [this, url, atSeconds] {
        platform::AudioBuffer sound;
        try {
            sound = platform::media::readAudioFile(url, LiveMix::kSampleRate);
        } catch (const std::exception&) {
            return false;
        }
        bool placed = false;
        q_.sync([&] {
            placed = liveMix_ && !stopping_ && liveMix_->addAnnouncement(atSeconds, sound);
            if (placed)
                placedAnnouncements_.insert(url);
        });
        return placed;
    };
    auto placing = platform::inBackground(place);
    co_return co_await placing;
}

void CaptureSession::dropTracks()
{
    if (!tracksFile())
        return;
    tracksDropped_ = true;
    tracksLock_.reset();
    writer_->dropFile(kTracksFile);
}

std::optional<QString> CaptureSession::tracksFile() const
{
    if (!output_.liveMix || tracksDropped_)
        return std::nullopt;
    return output_.tracksUrl;
}

SoundLevels CaptureSession::takeLevels()
{
    SoundLevels levels;
    // The sources are known once start returned; before, neither is read.
    if (withApplicationSound_)
        levels.application = applicationLevel_.take();
    if (withMicrophone_)
        levels.microphone = microphoneLevel_.take();
    return levels;
}

std::set<QString> CaptureSession::placedAnnouncements() const
{
    std::set<QString> placed;
    q_.sync([&] { placed = placedAnnouncements_; });
    return placed;
}

void CaptureSession::didOutputFrame(const platform::VideoFrame& frame)
{
    // Only complete frames are written; idle ones carry no new picture
    // (but keep the live sum going on a still screen without sound).
    if (frame.status != platform::FrameStatus::complete) {
        handOnLiveMix();
        return;
    }
    // The first one anchors every track's time line.
    if (!started_) {
        writer_->startSession(frame.ptsNs);
        started_ = true;
        const int64_t now = pauses_.takeTime(platform::monotonicNs());
        const int64_t age = std::max<int64_t>(0, now - frame.ptsNs);
        firstFrameDate_ = now - age;
        if (mixIn_)
            liveMix_ = std::make_unique<LiveMix>(frame.ptsNs, withApplicationSound_, withMicrophone_);
    }
    if (vIn_->isReadyForMoreMediaData() && vIn_->append(frame))
        videoEndNs_ = std::max(videoEndNs_, frame.ptsNs + format_.frameIntervalNs());
    handOnLiveMix();
}

std::optional<double> CaptureSession::videoTimeNow()
{
    std::optional<double> seconds;
    q_.sync([&] {
        if (firstFrameDate_)
            seconds = double(pauses_.takeTime(platform::monotonicNs()) - *firstFrameDate_) / kNsPerSecond;
    });
    return seconds;
}

bool CaptureSession::placeOnTake(platform::media::MediaSample& sample) const
{
    // Stamped by the platform on the capture clock, as a pause is.
    int64_t& ptsNs = std::visit([](auto& s) -> int64_t& { return s.ptsNs; }, sample);
    const std::optional<int64_t> onTake = pauses_.sampleTime(ptsNs);
    if (!onTake)
        return false;
    // A run of sound that began before a pause ends where the pause began.
    if (auto* run = std::get_if<platform::AudioBuffer>(&sample); run && run->isValid())
        if (const std::optional<int64_t> pauseNs = pauses_.nextPauseNs(ptsNs)) {
            const int64_t frames = (*pauseNs - ptsNs) * run->sampleRate / int64_t(kNsPerSecond);
            if (frames < run->frameCount())
                run->samples.resize(size_t(std::max<int64_t>(frames, 0)) * run->channelCount);
        }
    ptsNs = *onTake;
    return true;
}

bool CaptureSession::pause()
{
    bool changed = false;
    q_.sync([&] { changed = pauses_.pause(platform::monotonicNs()); });
    return changed;
}

bool CaptureSession::resume()
{
    bool changed = false;
    q_.sync([&] { changed = pauses_.resume(platform::monotonicNs()); });
    return changed;
}

bool CaptureSession::paused() const
{
    bool paused = false;
    q_.sync([&] { paused = pauses_.paused(); });
    return paused;
}

double CaptureSession::pausedSeconds() const
{
    int64_t pausedNs = 0;
    q_.sync([&] { pausedNs = pauses_.pausedNs(platform::monotonicNs()); });
    return double(pausedNs) / kNsPerSecond;
}

void CaptureSession::didStop(const QString& description)
{
    if (onUnexpectedStop)
        onUnexpectedStop(description);
}

QCoro::Task<> CaptureSession::stop()
{
    // Stop the stream and wait for it; its errors do not matter here.
    const int64_t stopStartNs = platform::monotonicNs();
    if (stream_) {
        auto stream = std::move(stream_);
        auto stopping = [stream] { stream->stop(); };
        try {
            co_await platform::inBackground(stopping);
        } catch (const std::exception&) {
        }
    }
    Log::write(QString::asprintf("capture: streams stopped in %.2f s", (platform::monotonicNs() - stopStartNs) / 1e9));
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
        done(std::make_exception_ptr(RecError(QCoreApplication::translate("CaptureSession", "Nothing was captured (no video frames)."))));
        return;
    }
    // The encoders drain on their own threads; the queue does not wait.
    handOnLiveMixRest();
    if (droppedSumFrames_ > 0)
        Log::write(QString::asprintf("live sound: %.3f s of the sum were dropped: its encoder fell behind",
                                     double(droppedSumFrames_) / LiveMix::kSampleRate));
    for (const auto& input : {vIn_, sysIn_, micIn_, mixIn_})
        if (input)
            input->markAsFinished();
    writer_->finishWriting([this, done] {
        if (writer_->status() == MovieWriter::Status::completed)
            done(nullptr);
        else if (const auto error = writer_->error())
            done(std::make_exception_ptr(platform::PlatformError(*error)));
        else
            done(std::make_exception_ptr(RecError(QCoreApplication::translate("CaptureSession", "Could not finish the file"))));
    });
}
