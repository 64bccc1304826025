#include "platform/media/AacEncoder.h"

#include "platform/core/PlatformError.h"

#include <algorithm>

namespace platform::media {

namespace {
// Room for this many encoder frames in the FIFO before it has to grow.
constexpr int kFifoFrames = 4;
} // namespace

AacEncoder::AacEncoder(int sampleRate, int channelCount, int64_t bitRate, PacketSink sink)
    : frame_(makeFrame()), sink_(std::move(sink))
{
    const AVCodec* codec = avcodec_find_encoder(AV_CODEC_ID_AAC);
    if (!codec)
        throw PlatformError("The AAC encoder is not available");
    context_.reset(avcodec_alloc_context3(codec));
    if (!context_ || !frame_ || !packet_)
        throw PlatformError("Out of memory for the AAC encoder");
    AVCodecContext* c = context_.get();
    c->sample_fmt = AV_SAMPLE_FMT_FLTP;
    c->sample_rate = sampleRate;
    av_channel_layout_default(&c->ch_layout, channelCount);
    c->bit_rate = bitRate;
    c->time_base = {1, sampleRate};
    // Every file this writes to is MP4, which keeps the codec's setup in the track header.
    c->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    int status = avcodec_open2(c, codec, nullptr);
    if (status < 0)
        throw PlatformError("Could not open the AAC encoder: " + errorText(status));
    fifo_.reset(av_audio_fifo_alloc(c->sample_fmt, channelCount, c->frame_size * kFifoFrames));
    if (!fifo_)
        throw PlatformError("Out of memory for an audio FIFO");
    frame_->format = c->sample_fmt;
    frame_->sample_rate = c->sample_rate;
    frame_->nb_samples = c->frame_size;
    av_channel_layout_copy(&frame_->ch_layout, &c->ch_layout);
    status = av_frame_get_buffer(frame_.get(), 0);
    if (status < 0)
        throw PlatformError("Out of memory for an audio frame: " + errorText(status));
}

int AacEncoder::write(const void* const* planes, int samples)
{
    if (av_audio_fifo_write(fifo_.get(), const_cast<void**>(planes), samples) < samples)
        return AVERROR(ENOMEM);
    return encodeFrames(context_->frame_size);
}

int AacEncoder::finish()
{
    const int status = encodeFrames(1);
    return status < 0 ? status : encodeAndDrain(context_.get(), nullptr, packet_.get(), sink_);
}

// Encodes frames while the FIFO holds at least `minimumSamples`; a frame is
// short only when the FIFO holds less than a frame.
int AacEncoder::encodeFrames(int minimumSamples)
{
    while (av_audio_fifo_size(fifo_.get()) >= minimumSamples) {
        // The encoder may still hold the last frame's buffer: take a fresh one then.
        int status = av_frame_make_writable(frame_.get());
        if (status < 0)
            return status;
        const int samples = std::min(context_->frame_size, av_audio_fifo_size(fifo_.get()));
        frame_->nb_samples = samples;
        av_audio_fifo_read(fifo_.get(), reinterpret_cast<void**>(frame_->data), samples);
        frame_->pts = encodedSamples_;
        encodedSamples_ += samples;
        status = encodeAndDrain(context_.get(), frame_.get(), packet_.get(), sink_);
        if (status < 0)
            return status;
    }
    return 0;
}

} // namespace platform::media
