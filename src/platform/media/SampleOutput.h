#pragma once

#include "platform/media/SampleBuffer.h"

#include <optional>

namespace platform::media {

// One output of a CompositionReader. Each output is pulled by one thread at a
// time; different outputs may be pulled from different threads at once.
class SampleOutput {
public:
    virtual ~SampleOutput() = default;

    // The next buffer; none at the end or after a failure (the reader's status
    // tells which).
    virtual std::optional<SampleBuffer> copyNextSampleBuffer() = 0;
};

} // namespace platform::media
