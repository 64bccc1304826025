#pragma once

#include "platform/media/MediaSample.h"

namespace platform::media {

// Turns the samples of one movie writer input into packets of one track of the
// file. Both methods run on that input's own worker thread only.
class SampleEncoder {
public:
    virtual ~SampleEncoder() = default;
    virtual void encode(MediaSample sample) = 0;
    // Drains what the encoder still holds; nothing is encoded after it.
    virtual void finish() = 0;
};

} // namespace platform::media
