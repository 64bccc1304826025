#pragma once

#include "platform/media/FfmpegHandles.h"

#include <functional>

namespace platform::media {

// Takes one packet of an encoder, times in the encoder's time base; may take
// the packet's data. A negative FFmpeg error stops the drain.
using PacketSink = std::function<int(AVPacket* packet)>;

// Hands `frame` to `encoder` (null: no more frames, flush) and every packet
// it gives back to `sink`, using `packet` as the holder. 0 once the encoder
// wants more or has given all it had; otherwise the first error of the
// encoder or of the sink.
int encodeAndDrain(AVCodecContext* encoder, const AVFrame* frame, AVPacket* packet, const PacketSink& sink);

} // namespace platform::media
