#pragma once

#include "platform/media/FfmpegHandles.h"
#include "platform/media/SampleBuffer.h"

namespace platform::media {

struct SampleBuffer::Content {
    // Compressed samples, times in `timeBase`.
    PacketPtr packet;
    AVRational timeBase{1, 1};
    // Decoded audio: planar float, pts counted in samples from time zero.
    FramePtr audio;
};

} // namespace platform::media
