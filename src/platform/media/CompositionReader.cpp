#include "platform/media/CompositionReader.h"

#include "platform/audio/PeakLimiter.h"
#include "platform/core/PlatformError.h"
#include "platform/media/AudioSegmentSource.h"
#include "platform/media/SampleBufferContent.h"

#include <QFileInfo>

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <thread>

#include <pthread.h>

namespace platform::media {

namespace {
// Mixed audio is handed on in buffers of this many samples (a multiple of the
// AAC frame, so the encoder's queue stays short).
constexpr int kMixBufferSamples = 4096;
// Mixed buffers waiting for the encoder, at most: about 0.7 s of sound.
constexpr std::size_t kReadAheadBuffers = 8;
} // namespace

class CompositionReader::Output : public SampleOutput {
public:
    explicit Output(CompositionReader& reader) : reader_(reader) {}
    virtual bool open(QString& error) = 0;

protected:
    // The end of this output: reported once, and only when nothing failed.
    std::nullopt_t end()
    {
        if (!ended_) {
            ended_ = true;
            reader_.outputEnded();
        }
        return std::nullopt;
    }
    std::nullopt_t failed(const QString& error)
    {
        reader_.fail(error);
        ended_ = true;
        return std::nullopt;
    }
    bool isReading() const { return reader_.status() == Status::reading && !ended_; }

    CompositionReader& reader_;
    bool ended_ = false;
};

namespace {

// The stored samples of one segment's source track, read with a demuxer of
// its own that skips every other track.
class PacketTrackOutput : public CompositionReader::Output {
public:
    PacketTrackOutput(CompositionReader& reader, CompositionSegment segment)
        : Output(reader), segment_(std::move(segment))
    {
    }

    bool open(QString& error) override
    {
        AVFormatContext* raw = nullptr;
        int rc = avformat_open_input(&raw, segment_.source.path.toUtf8().constData(), nullptr, nullptr);
        // No probing: the asset that named the track has probed the file, and
        // probing a 1080p track decodes pictures for nothing.
        if (rc >= 0)
            format_.reset(raw);
        if (rc >= 0 && (segment_.source.streamIndex < 0 || unsigned(segment_.source.streamIndex) >= raw->nb_streams))
            rc = AVERROR_STREAM_NOT_FOUND;
        if (rc < 0) {
            error = describe(rc);
            return false;
        }
        for (unsigned i = 0; i < raw->nb_streams; ++i)
            raw->streams[i]->discard = int(i) == segment_.source.streamIndex ? AVDISCARD_DEFAULT : AVDISCARD_ALL;
        stream_ = raw->streams[segment_.source.streamIndex];
        const AVRational tb = stream_->time_base;
        shift_ = av_rescale_q(segment_.at.value, AVRational{1, segment_.at.timescale}, tb) -
                 av_rescale_q(segment_.sourceStart.value, AVRational{1, segment_.sourceStart.timescale}, tb);
        return true;
    }

    std::optional<SampleBuffer> copyNextSampleBuffer() override
    {
        if (!isReading())
            return std::nullopt;
        auto content = std::make_unique<SampleBuffer::Content>();
        content->packet = makePacket();
        for (;;) {
            const int rc = av_read_frame(format_.get(), content->packet.get());
            if (rc == AVERROR_EOF)
                return end();
            if (rc < 0)
                return failed(describe(rc));
            if (content->packet->stream_index == stream_->index)
                break;
            av_packet_unref(content->packet.get());
        }
        AVPacket* p = content->packet.get();
        if (shift_ != 0) {
            if (p->pts != AV_NOPTS_VALUE)
                p->pts += shift_;
            if (p->dts != AV_NOPTS_VALUE)
                p->dts += shift_;
        }
        content->timeBase = stream_->time_base;
        return SampleBuffer(std::move(content));
    }

private:
    QString describe(int code) const { return QFileInfo(segment_.source.path).fileName() + ": " + errorText(code); }

    CompositionSegment segment_;
    InputFormatPtr format_;
    AVStream* stream_ = nullptr;
    int64_t shift_ = 0;
};

// The sum of every segment of the given tracks, in buffers of planar float
// stereo, from time zero to the end of the latest segment. Decoding and
// summing run ahead on a thread of this output ("Mervane.mix.read"), a few
// buffers at most, so they overlap with the encoding of the buffers already
// taken.
class AudioMixOutput : public CompositionReader::Output {
public:
    AudioMixOutput(CompositionReader& reader, const std::vector<const CompositionTrack*>& tracks, int sampleRate)
        : Output(reader), sampleRate_(sampleRate)
    {
        for (const CompositionTrack* track : tracks)
            for (const CompositionSegment& segment : track->segments)
                sources_.push_back(std::make_unique<AudioSegmentSource>(segment, sampleRate));
        for (const auto& source : sources_)
            total_ = std::max(total_, source->end());
    }

    ~AudioMixOutput() override
    {
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        changed_.notify_all();
        if (mixer_.joinable())
            mixer_.join();
    }

    bool open(QString& error) override
    {
        for (const auto& source : sources_)
            if (!source->open(error))
                return false;
        mixer_ = std::thread([this] { mixAhead(); });
        return true;
    }

    std::optional<SampleBuffer> copyNextSampleBuffer() override
    {
        if (!isReading())
            return std::nullopt;
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [this] { return !ready_.empty() || mixedAll_; });
        if (!ready_.empty()) {
            SampleBuffer next = std::move(ready_.front());
            ready_.pop_front();
            lock.unlock();
            changed_.notify_all();
            return next;
        }
        const QString error = error_;
        lock.unlock();
        return error.isEmpty() ? end() : failed(error);
    }

private:
    // On the mixing thread.
    void mixAhead()
    {
        pthread_setname_np(pthread_self(), "Mervane.mix.read");
        for (;;) {
            {
                std::unique_lock lock(mutex_);
                changed_.wait(lock, [this] { return stopping_ || ready_.size() < kReadAheadBuffers; });
                if (stopping_)
                    return;
            }
            QString error;
            std::optional<SampleBuffer> next = mixNext(error);
            {
                std::lock_guard lock(mutex_);
                if (next) {
                    ready_.push_back(std::move(*next));
                } else {
                    mixedAll_ = true;
                    error_ = error;
                }
            }
            changed_.notify_all();
            if (!next)
                return;
        }
    }

    // The next buffer of the mix; none at the end or on a failure (`error` set).
    // The sum goes through the limiter, whose look-ahead holds its last few
    // milliseconds back until the next buffer or the end.
    std::optional<SampleBuffer> mixNext(QString& error)
    {
        limited_.clear();
        while (limited_.empty()) {
            if (position_ >= total_)
                return std::nullopt;
            const int count = int(std::min<int64_t>(kMixBufferSamples, total_ - position_));
            left_.assign(size_t(count), 0.0f);
            right_.assign(size_t(count), 0.0f);
            for (const auto& source : sources_) {
                if (source->end() <= position_ || source->start() >= position_ + count)
                    continue;
                if (!source->addInto(position_, count, left_.data(), right_.data(), error))
                    return std::nullopt;
                if (source->end() <= position_ + count)
                    source->close(); // mixed to its end
            }
            position_ += count;
            interleaved_.resize(size_t(count) * 2);
            for (int i = 0; i < count; ++i) {
                interleaved_[size_t(i) * 2] = left_[size_t(i)];
                interleaved_[size_t(i) * 2 + 1] = right_[size_t(i)];
            }
            limiter_.process(interleaved_.data(), count, limited_);
            if (position_ >= total_)
                limiter_.flush(limited_);
        }
        const int frames = int(limited_.size() / 2);
        auto content = std::make_unique<SampleBuffer::Content>();
        content->audio = makeFrame();
        AVFrame* frame = content->audio.get();
        frame->format = AV_SAMPLE_FMT_FLTP;
        frame->sample_rate = sampleRate_;
        av_channel_layout_default(&frame->ch_layout, 2);
        frame->nb_samples = frames;
        frame->pts = limitedPosition_;
        if (av_frame_get_buffer(frame, 0) < 0) {
            error = errorText(AVERROR(ENOMEM));
            return std::nullopt;
        }
        auto* left = reinterpret_cast<float*>(frame->data[0]);
        auto* right = reinterpret_cast<float*>(frame->data[1]);
        for (int i = 0; i < frames; ++i) {
            left[i] = limited_[size_t(i) * 2];
            right[i] = limited_[size_t(i) * 2 + 1];
        }
        limitedPosition_ += frames;
        content->timeBase = AVRational{1, sampleRate_};
        return SampleBuffer(std::move(content));
    }

    int sampleRate_;
    std::vector<std::unique_ptr<AudioSegmentSource>> sources_; // mixing thread only, once open
    int64_t total_ = 0;
    int64_t position_ = 0; // mixing thread only: summed up to here
    // Also the mixing thread's: the limiter, its buffers, and how far it has handed on.
    PeakLimiter limiter_{sampleRate_, 2};
    std::vector<float> left_, right_, interleaved_, limited_;
    int64_t limitedPosition_ = 0;

    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<SampleBuffer> ready_;
    bool mixedAll_ = false;
    bool stopping_ = false;
    QString error_;
    std::thread mixer_; // last: joined before the rest goes
};

} // namespace

CompositionReader::CompositionReader(const Composition&) {}

CompositionReader::~CompositionReader() = default;

SampleOutput* CompositionReader::addTrackOutput(const CompositionTrack& track)
{
    // A pass-through track is one stretch of one source (the whole raw video).
    CompositionSegment segment = track.segments.empty() ? CompositionSegment{} : track.segments.front();
    outputs_.push_back(std::make_unique<PacketTrackOutput>(*this, segment));
    return outputs_.back().get();
}

SampleOutput* CompositionReader::addAudioMixOutput(const std::vector<const CompositionTrack*>& tracks, int sampleRate)
{
    outputs_.push_back(std::make_unique<AudioMixOutput>(*this, tracks, sampleRate));
    return outputs_.back().get();
}

void CompositionReader::startReading()
{
    for (const auto& output : outputs_) {
        QString error;
        if (!output->open(error)) {
            fail(error);
            throw PlatformError(error);
        }
    }
    std::lock_guard lock(mutex_);
    status_ = Status::reading;
}

CompositionReader::Status CompositionReader::status() const
{
    std::lock_guard lock(mutex_);
    return status_;
}

QString CompositionReader::error() const
{
    std::lock_guard lock(mutex_);
    return error_;
}

void CompositionReader::fail(const QString& error)
{
    std::lock_guard lock(mutex_);
    if (status_ == Status::failed)
        return;
    status_ = Status::failed;
    error_ = error;
}

void CompositionReader::outputEnded()
{
    std::lock_guard lock(mutex_);
    if (++endedOutputs_ == outputs_.size() && status_ == Status::reading)
        status_ = Status::completed;
}

} // namespace platform::media
