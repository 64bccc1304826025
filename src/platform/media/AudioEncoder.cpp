/*
 * Places runs of float sound on a sample-counted time line and encodes them to AAC for one or more
 * movie files. encode() passes a buffer to place(), which adds silence or cuts an overlap and
 * writes planar samples to the FIFO; encodeFullFrames() then takes frames out, and send() gives
 * the finished packets to the targets. nextPosition_ counts samples put into the FIFO,
 * encodedFrames_ those taken out. finish() has to come last, since it flushes the encoder.
 */
#include "platform/media/AudioEncoder.h"

#include "platform/core/PlatformError.h"

#include <algorithm>

namespace platform::media {

namespace {
// Runs that start within this many samples of where the previous one ended
// are taken as continuous; rounding of time stamps must not add clicks.
constexpr int64_t kJitterToleranceSamples = 48;
// Silence is pushed in pieces of this size, so a long hole needs no big buffer.
constexpr int64_t kSilenceChunkSamples = 4096;
constexpr int64_t kNsPerSecond = 1'000'000'000;
} // namespace

AudioEncoder::AudioEncoder(const Settings& settings, const std::vector<MovieMuxer*>& files,
                           const std::atomic<int64_t>& sessionStartNs)
    : sessionStartNs_(sessionStartNs), frame_(makeFrame()), packet_(makePacket())
{
    const AVCodec* codec = avcodec_find_encoder(AV_CODEC_ID_AAC);
    if (!codec)
        throw PlatformError("The AAC encoder is not available");
    context_.reset(avcodec_alloc_context3(codec));
    AVCodecContext* c = context_.get();
    c->sample_fmt = AV_SAMPLE_FMT_FLTP;
    c->sample_rate = settings.sampleRate;
    av_channel_layout_default(&c->ch_layout, settings.channelCount);
    c->bit_rate = settings.bitRate;
    c->time_base = {1, settings.sampleRate};
    // Puts the codec configuration in the context's extradata instead of the stream; it has to be
    // set before avcodec_open2.
    c->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    const int status = avcodec_open2(c, codec, nullptr);
    if (status < 0)
        throw PlatformError("Could not open the AAC encoder: " + errorText(status));
    // Tracks are added after opening, when the context holds the encoder's final parameters and
    // extradata. frame_size, used below, is also known only then.
    for (MovieMuxer* file : files)
        targets_.add(*file, c, settings.trackName, settings.isDefaultTrack);
    fifo_.reset(av_audio_fifo_alloc(c->sample_fmt, settings.channelCount, c->frame_size * 4));
    if (!fifo_)
        throw PlatformError("Out of memory for an audio FIFO");
    planes_.resize(settings.channelCount);
}

// INT64_MIN means the session has not started: sound that arrives before then is dropped, as is a
// buffer whose rate differs from the track's.
void AudioEncoder::encode(MediaSample sample)
{
    const auto* buffer = std::get_if<AudioBuffer>(&sample);
    if (!buffer || !buffer->isValid() || buffer->sampleRate != context_->sample_rate ||
        sessionStartNs_.load() == INT64_MIN)
        return;
    place(*buffer);
    encodeFullFrames(false);
}

// Compares the buffer's time with nextPosition_. At 48000 Hz, a buffer 1 s after the session start
// belongs at sample 48000: with nextPosition_ at 47000 it gets 1000 samples of silence first, at
// 48500 it loses its first 500, and at 48010 it is appended whole.
void AudioEncoder::place(const AudioBuffer& buffer)
{
    const int64_t rate = context_->sample_rate;
    const int64_t start = av_rescale(buffer.ptsNs - sessionStartNs_.load(), rate, kNsPerSecond);
    int64_t skip = 0;
    if (start > nextPosition_ + kJitterToleranceSamples)
        pushSilence(start - nextPosition_); // a hole is silence, not a shift
    else if (start < nextPosition_ - kJitterToleranceSamples)
        skip = nextPosition_ - start; // before the session start, or an overlap
    const int64_t frames = buffer.frameCount();
    // A buffer wholly in the past leaves nextPosition_ as it was.
    if (skip >= frames)
        return;
    pushInterleaved(buffer.samples.data() + skip * buffer.channelCount, frames - skip, buffer.channelCount);
}

void AudioEncoder::pushSilence(int64_t frames)
{
    const std::vector<float> zeros(size_t(std::min(frames, kSilenceChunkSamples)) * planes_.size(), 0.0f);
    while (frames > 0) {
        const int64_t n = std::min(frames, kSilenceChunkSamples);
        pushInterleaved(zeros.data(), n, int(planes_.size()));
        // Encoding after each piece keeps the FIFO from growing with the length of the hole.
        encodeFullFrames(false);
        frames -= n;
    }
}

void AudioEncoder::pushInterleaved(const float* samples, int64_t frames, int sourceChannels)
{
    // Split into planes; a mono run fills every channel, a wider run gives
    // each channel its own (extra channels are left out).
    const int channels = int(planes_.size());
    void* pointers[AV_NUM_DATA_POINTERS] = {};
    for (int ch = 0; ch < channels; ++ch) {
        planes_[ch].resize(size_t(frames));
        // For a stereo track, mono input gives source channels 0 and 0, six-channel input 0 and 1.
        const int from = std::min(ch, sourceChannels - 1);
        for (int64_t i = 0; i < frames; ++i)
            planes_[ch][i] = samples[i * sourceChannels + from];
        pointers[ch] = planes_[ch].data();
    }
    av_audio_fifo_write(fifo_.get(), pointers, int(frames));
    // Sound and silence both pass here, the one place where the position advances.
    nextPosition_ += frames;
}

// Encodes while a whole frame is waiting. With includingLast the remainder also goes out as one
// shorter frame, which is allowed only at the end of the stream.
void AudioEncoder::encodeFullFrames(bool includingLast)
{
    const int frameSize = context_->frame_size;
    while (av_audio_fifo_size(fifo_.get()) >= frameSize || (includingLast && av_audio_fifo_size(fifo_.get()) > 0)) {
        const int n = std::min(frameSize, av_audio_fifo_size(fifo_.get()));
        // The encoder may still hold a reference to the previous buffer, so each frame gets a new
        // one. Unref also clears the fields, which is why they are all set again.
        av_frame_unref(frame_.get());
        frame_->nb_samples = n;
        frame_->format = context_->sample_fmt;
        frame_->sample_rate = context_->sample_rate;
        av_channel_layout_copy(&frame_->ch_layout, &context_->ch_layout);
        if (av_frame_get_buffer(frame_.get(), 0) < 0)
            return;
        av_audio_fifo_read(fifo_.get(), reinterpret_cast<void**>(frame_->data), n);
        // Counted in samples, matching the 1/sampleRate time base: 0, 1024, 2048 for 1024-sample
        // frames.
        frame_->pts = encodedFrames_;
        encodedFrames_ += n;
        send(frame_.get());
    }
}

// One frame can yield no packet or several, so packets are fetched until the encoder has none
// ready. A null frame starts the flush, after which the encoder takes no more sound.
void AudioEncoder::send(AVFrame* frame)
{
    if (avcodec_send_frame(context_.get(), frame) < 0)
        return;
    while (avcodec_receive_packet(context_.get(), packet_.get()) == 0) {
        targets_.write(packet_.get(), context_->time_base);
        av_packet_unref(packet_.get());
    }
}

void AudioEncoder::finish()
{
    encodeFullFrames(true);
    send(nullptr);
}

} // namespace platform::media
