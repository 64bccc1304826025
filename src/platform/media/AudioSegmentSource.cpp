/*
 * Decodes one audio track and adds the requested stretch of it to a stereo mix. After open(),
 * addInto() has fill() decode until the FIFO reaches the end of the request; decodeNext() feeds
 * the decoder, takeFrame() checks each frame's time stamp, and fill() pushes silence or samples
 * through the converter. Two counts are kept apart: fifoStart_ is in mix-rate samples from the
 * segment's start, expectedIn_ in samples at the source's rate. Reading only goes forward, so
 * requests should come in rising order.
 */
#include "platform/media/AudioSegmentSource.h"

#include <QFileInfo>

#include <algorithm>

namespace platform::media {

namespace {

// Time stamps within this of where the samples would fall anyway are taken as
// contiguous; beyond it the stamps win (silence for a hole, a drop for an overlap).
constexpr int kTimestampSlackMs = 5;
// Silence for a hole is placed in pieces of at most this many source samples,
// so a hole of any length costs no memory.
constexpr int kSilencePieceSamples = 4096;
constexpr int kFifoInitialSamples = 8192;

// Some streams give only a channel count; the converter needs a real layout, so the default for
// that count is used. The caller must uninit the result.
AVChannelLayout layoutOf(const AVFrame* frame)
{
    AVChannelLayout layout{};
    if (frame->ch_layout.order == AV_CHANNEL_ORDER_UNSPEC)
        av_channel_layout_default(&layout, frame->ch_layout.nb_channels);
    else
        av_channel_layout_copy(&layout, &frame->ch_layout);
    return layout;
}

// Such frames already have the FIFO's format and rate, so they can skip the converter.
bool isDirect(const AVFrame* frame, int mixRate)
{
    const int channels = frame->ch_layout.nb_channels;
    return frame->format == AV_SAMPLE_FMT_FLTP && frame->sample_rate == mixRate && (channels == 1 || channels == 2);
}

} // namespace

AudioSegmentSource::AudioSegmentSource(CompositionSegment segment, int mixRate)
    : segment_(std::move(segment)), mixRate_(mixRate), start_(segment_.at.in(mixRate)),
      length_(segment_.duration.in(mixRate))
{
}

QString AudioSegmentSource::describe(int code) const
{
    return QFileInfo(segment_.source.path).fileName() + ": " + errorText(code);
}

bool AudioSegmentSource::open(QString& error)
{
    AVFormatContext* raw = nullptr;
    int rc = avformat_open_input(&raw, segment_.source.path.toUtf8().constData(), nullptr, nullptr);
    if (rc < 0) {
        error = describe(rc);
        return false;
    }
    // Ownership is taken only after success; avformat_open_input frees the context itself when it
    // fails.
    format_.reset(raw);
    // The header describes the track well enough for its decoder; the asset
    // that named the track has probed the file already.
    if (segment_.source.streamIndex < 0 || unsigned(segment_.source.streamIndex) >= raw->nb_streams) {
        error = describe(AVERROR_STREAM_NOT_FOUND);
        return false;
    }
    // Only this track is read; the demuxer skips the others' data.
    for (unsigned i = 0; i < raw->nb_streams; ++i)
        raw->streams[i]->discard = int(i) == segment_.source.streamIndex ? AVDISCARD_DEFAULT : AVDISCARD_ALL;
    stream_ = raw->streams[segment_.source.streamIndex];
    const AVCodec* codec = avcodec_find_decoder(stream_->codecpar->codec_id);
    if (!codec) {
        error = describe(AVERROR_DECODER_NOT_FOUND);
        return false;
    }
    decoder_.reset(avcodec_alloc_context3(codec));
    if (!decoder_ || (rc = avcodec_parameters_to_context(decoder_.get(), stream_->codecpar)) < 0) {
        // When the allocation failed, rc still holds the success of an earlier call, so the error
        // is named explicitly.
        error = describe(decoder_ ? rc : AVERROR(ENOMEM));
        return false;
    }
    // With the packets' time base the decoder moves the stamps past the
    // encoder's priming samples it drops, so the first kept sample is at zero.
    decoder_->pkt_timebase = stream_->time_base;
    if ((rc = avcodec_open2(decoder_.get(), codec, nullptr)) < 0) {
        error = describe(rc);
        return false;
    }
    fifo_.reset(av_audio_fifo_alloc(AV_SAMPLE_FMT_FLTP, 2, kFifoInitialSamples));
    if (!fifo_) {
        error = describe(AVERROR(ENOMEM));
        return false;
    }
    return true;
}

// Without a FIFO, a later addInto() adds nothing and returns true. stream_ points into the format
// context, so it is cleared along with it.
void AudioSegmentSource::close()
{
    fifo_.reset();
    converter_.reset();
    decoder_.reset();
    format_.reset();
    stream_ = nullptr;
    ended_ = true;
}

// The segment-local position just past the last buffered sample.
int64_t AudioSegmentSource::fifoEnd() const
{
    return fifoStart_ + (fifo_ ? av_audio_fifo_size(fifo_.get()) : 0);
}

// Clips the request to the segment and leaves the rest of the output untouched. With start_ 1000
// and length_ 500, a request for 256 samples at 900 gives localStart -100, lo 0 and hi 156; if the
// FIFO starts at 0, the offset is 100 and outputs 100 to 255 receive sound. False means a decoding
// error; a source that ends early is no error.
bool AudioSegmentSource::addInto(int64_t position, int count, float* left, float* right, QString& error)
{
    const int64_t localStart = position - start_;
    const int64_t lo = std::max<int64_t>(localStart, 0);
    const int64_t hi = std::min<int64_t>(localStart + count, length_);
    if (lo >= hi || !fifo_)
        return true;
    if (!fill(hi, error))
        return false;
    // Samples before the request are discarded, which is how a caller skips ahead.
    const int64_t skip = std::min<int64_t>(lo - fifoStart_, av_audio_fifo_size(fifo_.get()));
    if (skip > 0) {
        av_audio_fifo_drain(fifo_.get(), int(skip));
        fifoStart_ += skip;
    }
    const int n = int(std::min<int64_t>(hi - fifoStart_, av_audio_fifo_size(fifo_.get())));
    if (n <= 0 || fifoStart_ < lo)
        return true; // the source has ended
    // push() and drainConverter() use these two vectors as scratch space too, so they are free
    // only once fill() has returned.
    left_.resize(std::size_t(n));
    right_.resize(std::size_t(n));
    void* planes[2] = {left_.data(), right_.data()};
    av_audio_fifo_read(fifo_.get(), planes, n);
    // Above zero when the request begins before the segment, or before the oldest sample still
    // buffered.
    const int64_t offset = fifoStart_ - localStart;
    for (int i = 0; i < n; ++i) {
        left[offset + i] += left_[std::size_t(i)];
        right[offset + i] += right_[std::size_t(i)];
    }
    fifoStart_ += n;
    return true;
}

// Takes one step per turn, in a fixed order: pending silence, then the held frame, then more
// decoding. The silence must go first because it precedes the frame in time. A long gap can stop
// at localEnd, and the remainder waits for the next call.
bool AudioSegmentSource::fill(int64_t localEnd, QString& error)
{
    while (fifoEnd() < localEnd && !ended_) {
        if (pendingGapIn_ > 0) {
            // A gap of 10000 goes in as 4096, 4096 and 1808.
            const int n = int(std::min<int64_t>(pendingGapIn_, kSilencePieceSamples));
            pushSilence(n);
            pendingGapIn_ -= n;
            expectedIn_ += n;
        } else if (holding_) {
            const int drop = pendingDropIn_;
            const int count = frame_->nb_samples - drop;
            const int bytes = av_get_bytes_per_sample(AVSampleFormat(frame_->format));
            const bool planar = av_sample_fmt_is_planar(AVSampleFormat(frame_->format));
            const int channels = frame_->ch_layout.nb_channels;
            std::vector<const uint8_t*> data(std::size_t(planar ? channels : 1));
            // Moves each pointer past the dropped samples. Dropping 100 skips 400 bytes in each
            // plane of planar float, and also 400 bytes in the single block of packed 16-bit
            // stereo (100 x 2 bytes x 2 channels).
            for (std::size_t c = 0; c < data.size(); ++c)
                data[c] = frame_->extended_data[c] + std::size_t(drop) * bytes * (planar ? 1 : channels);
            if (count > 0)
                push(data.data(), count);
            // Dropped samples are not added, since the time they cover has been counted already.
            expectedIn_ += std::max(count, 0);
            holding_ = false;
            av_frame_unref(frame_.get());
        } else if (!decodeNext(error)) {
            return false;
        }
    }
    return true;
}

// Does one step: takes a frame, sends one packet, or marks the end. True therefore doesn't promise
// a new frame; fill() keeps calling until it has enough or ended_ is set.
bool AudioSegmentSource::decodeNext(QString& error)
{
    int rc = avcodec_receive_frame(decoder_.get(), frame_.get());
    if (rc == 0) {
        takeFrame();
        return true;
    }
    if (rc == AVERROR_EOF || (rc == AVERROR(EAGAIN) && demuxEnded_)) {
        // The converter's tail must reach the FIFO before ended_ stops the loop in fill().
        drainConverter();
        ended_ = true;
        return true;
    }
    if (rc != AVERROR(EAGAIN)) {
        error = describe(rc);
        return false;
    }
    for (;;) {
        rc = av_read_frame(format_.get(), packet_.get());
        if (rc == AVERROR_EOF) {
            demuxEnded_ = true;
            // Frames the decoder still holds come out on the next calls, followed by AVERROR_EOF.
            avcodec_send_packet(decoder_.get(), nullptr); // flush the decoder
            return true;
        }
        if (rc < 0) {
            error = describe(rc);
            return false;
        }
        if (packet_->stream_index == stream_->index)
            break;
        av_packet_unref(packet_.get());
    }
    // The decoder has just asked for input with EAGAIN, so it won't refuse this packet as being
    // full.
    rc = avcodec_send_packet(decoder_.get(), packet_.get());
    av_packet_unref(packet_.get());
    // A damaged packet is left out, as a player would; anything else stops the read.
    if (rc < 0 && rc != AVERROR_INVALIDDATA) {
        error = describe(rc);
        return false;
    }
    return true;
}

// Works out where the frame belongs and leaves it in frame_ for fill() to push. The converter is
// made at the first frame that needs one, because only a decoded frame shows the actual format.
void AudioSegmentSource::takeFrame()
{
    const int rate = frame_->sample_rate;
    if (!converter_ && !isDirect(frame_.get(), mixRate_)) {
        SwrContext* swr = nullptr;
        AVChannelLayout in = layoutOf(frame_.get());
        AVChannelLayout out = AV_CHANNEL_LAYOUT_STEREO;
        swr_alloc_set_opts2(&swr, &out, AV_SAMPLE_FMT_FLTP, mixRate_, &in, AVSampleFormat(frame_->format), rate, 0,
                            nullptr);
        converter_.reset(swr);
        if (swr && in.nb_channels == 1) {
            const double bothSides[2] = {1.0, 1.0}; // mono goes to both sides at full level
            // One gain per output side for the single input. It must be set before swr_init, which
            // otherwise builds its own matrix.
            swr_set_matrix(swr, bothSides, 1);
        }
        av_channel_layout_uninit(&in);
        if (swr)
            swr_init(swr);
    }
    const int64_t pts = frame_->pts != AV_NOPTS_VALUE ? frame_->pts : frame_->best_effort_timestamp;
    // The stamp as source-rate samples after sourceStart: pts 1500 in milliseconds at 48000 Hz is
    // 72000, and with a sourceStart of 1 s that leaves 24000. Without a stamp the frame simply
    // follows the previous one.
    const int64_t at = pts == AV_NOPTS_VALUE
                           ? expectedIn_
                           : av_rescale_q(pts, stream_->time_base, AVRational{1, rate}) - segment_.sourceStart.in(rate);
    const int64_t diff = at - expectedIn_;
    // 240 samples at 48000 Hz, 220 at 44100 Hz.
    const int64_t slack = int64_t(rate) * kTimestampSlackMs / 1000;
    // With a slack of 240 and 1024-sample frames, a diff of 300 inserts 300 samples of silence,
    // -300 drops the first 300, and -2000 drops the whole frame. Sound before sourceStart has a
    // negative place and is dropped by the same rule. A diff within the slack changes nothing, but
    // since expectedIn_ counts samples, slow drift adds up until it crosses the limit.
    pendingGapIn_ = diff > slack ? diff : 0;
    pendingDropIn_ = diff < -slack ? int(std::min<int64_t>(-diff, frame_->nb_samples)) : 0;
    holding_ = true;
}

void AudioSegmentSource::push(const uint8_t* const* data, int count)
{
    if (!converter_) {
        const int channels = frame_->ch_layout.nb_channels;
        // Mono has a single plane, which is written to both sides.
        void* planes[2] = {const_cast<uint8_t*>(data[0]), const_cast<uint8_t*>(data[channels == 2 ? 1 : 0])};
        av_audio_fifo_write(fifo_.get(), planes, count);
        return;
    }
    // An upper bound that includes samples the resampler still holds from earlier calls. The
    // actual count n may be smaller, even zero, while it waits for more input.
    const int capacity = swr_get_out_samples(converter_.get(), count);
    left_.resize(std::size_t(std::max(capacity, 1)));
    right_.resize(left_.size());
    uint8_t* out[2] = {reinterpret_cast<uint8_t*>(left_.data()), reinterpret_cast<uint8_t*>(right_.data())};
    const int n = swr_convert(converter_.get(), out, capacity, const_cast<const uint8_t**>(data), count);
    if (n > 0) {
        void* planes[2] = {left_.data(), right_.data()};
        av_audio_fifo_write(fifo_.get(), planes, n);
    }
}

// Relies on frame_ still holding the frame after the gap, whose format and channel count the
// converter expects. Without a converter the silence is written straight to the FIFO as stereo
// float.
void AudioSegmentSource::pushSilence(int count)
{
    // Silence in the source's own format, so it passes the same conversion.
    const AVSampleFormat format = converter_ ? AVSampleFormat(frame_->format) : AV_SAMPLE_FMT_FLTP;
    const int channels = converter_ ? frame_->ch_layout.nb_channels : 2;
    const int size = av_samples_get_buffer_size(nullptr, channels, count, format, 1);
    if (size <= 0)
        return;
    silence_.resize(std::size_t(size));
    std::vector<uint8_t*> planes(static_cast<std::size_t>(channels));
    av_samples_fill_arrays(planes.data(), nullptr, silence_.data(), channels, count, format, 1);
    // Zero bytes would not do for every format: silence in unsigned 8-bit sound is 0x80.
    av_samples_set_silence(planes.data(), 0, count, channels, format);
    if (converter_) {
        push(planes.data(), count);
    } else {
        void* both[2] = {planes[0], planes[1]};
        av_audio_fifo_write(fifo_.get(), both, count);
    }
}

// A null input makes the resampler release the samples it kept back for filtering; without this
// the end of the sound would be cut off. Repeats until nothing more comes out.
void AudioSegmentSource::drainConverter()
{
    if (!converter_)
        return;
    constexpr int kPieceSamples = 4096;
    left_.resize(kPieceSamples);
    right_.resize(kPieceSamples);
    for (;;) {
        uint8_t* out[2] = {reinterpret_cast<uint8_t*>(left_.data()), reinterpret_cast<uint8_t*>(right_.data())};
        const int n = swr_convert(converter_.get(), out, kPieceSamples, nullptr, 0);
        if (n <= 0)
            return;
        void* planes[2] = {left_.data(), right_.data()};
        av_audio_fifo_write(fifo_.get(), planes, n);
    }
}

} // namespace platform::media
