#pragma once

#include "platform/media/EncoderDrain.h"
#include "platform/media/FfmpegHandles.h"

#include <cstdint>

namespace platform::media {

// AAC (FFmpeg's own encoder) for planar float sound. The encoder takes
// exactly frame_size samples a frame, so what comes in waits in a FIFO until a
// frame is full; finish() encodes the short rest and flushes. Packets go to
// the sink with their times in context()'s time base, counted in samples from
// the first one written. Used by one thread at a time.
class AacEncoder {
public:
    // Opens the encoder; throws PlatformError.
    AacEncoder(int sampleRate, int channelCount, int64_t bitRate, PacketSink sink);

    AacEncoder(const AacEncoder&) = delete;
    AacEncoder& operator=(const AacEncoder&) = delete;

    const AVCodecContext* context() const { return context_.get(); }
    int sampleRate() const { return context_->sample_rate; }
    int channelCount() const { return context_->ch_layout.nb_channels; }

    // Queues `samples` samples of each channel and encodes every full frame.
    // 0, or the first FFmpeg error of the encoder or the sink.
    int write(const void* const* planes, int samples);

    // Encodes what is left and flushes the encoder; nothing is written after it.
    int finish();

private:
    int encodeFrames(int minimumSamples);

    CodecContextPtr context_;
    AudioFifoPtr fifo_;
    FramePtr frame_;
    PacketPtr packet_ = makePacket();
    PacketSink sink_;
    int64_t encodedSamples_ = 0;
};

} // namespace platform::media
