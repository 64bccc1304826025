#pragma once

#include "platform/audio/AudioBuffer.h"
#include "platform/screen/VideoFrame.h"

#include <variant>

namespace platform::media {

// What a movie writer input takes: a picture or a run of sound.
using MediaSample = std::variant<VideoFrame, AudioBuffer>;

} // namespace platform::media
