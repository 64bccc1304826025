#pragma once

// The stored format of a track (codec, size, extradata), as FFmpeg describes
// it. Only the media folder looks inside; others pass it around opaquely.

#include "platform/media/FfmpegHandles.h"

#include <memory>

namespace platform::media {

struct CodecParametersDeleter {
    void operator()(AVCodecParameters* p) const { avcodec_parameters_free(&p); }
};

struct TrackFormat {
    std::unique_ptr<AVCodecParameters, CodecParametersDeleter> parameters;
    AVRational timeBase{1, 1};
};

} // namespace platform::media
