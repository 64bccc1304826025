#pragma once

#include <cstdint>
#include <vector>

namespace platform {

// A piece of synthesized speech: interleaved signed 16-bit samples. A buffer
// without samples is the end marker of an utterance.
struct SpeechBuffer {
    int sampleRate = 0;
    int channels = 1;
    std::vector<int16_t> samples;

    bool isEnd() const { return samples.empty(); }
    int64_t frameCount() const { return channels > 0 ? int64_t(samples.size()) / channels : 0; }
};

} // namespace platform
