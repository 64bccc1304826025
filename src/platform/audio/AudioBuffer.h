#pragma once

#include <cstdint>
#include <vector>

namespace platform {

// A run of captured sound: interleaved 32-bit float samples stamped on the
// capture clock (platform::monotonicNs). The samples may be changed in place
// (silenced) by whoever holds the buffer.
struct AudioBuffer {
    int64_t ptsNs = 0; // when the first sample was heard
    int sampleRate = 48000;
    int channelCount = 2;
    std::vector<float> samples; // frameCount() * channelCount values

    int64_t frameCount() const { return channelCount > 0 ? int64_t(samples.size()) / channelCount : 0; }
    bool isValid() const
    {
        return sampleRate > 0 && channelCount > 0 && !samples.empty() && samples.size() % channelCount == 0;
    }
};

} // namespace platform
