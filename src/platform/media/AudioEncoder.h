#pragma once

#include "platform/media/AacEncoder.h"
#include "platform/media/AudioSettings.h"
#include "platform/media/PacketTargets.h"
#include "platform/media/SampleEncoder.h"

#include <QString>

#include <atomic>
#include <cstdint>
#include <vector>

namespace platform::media {

class MovieMuxer;

// AAC for runs of interleaved float sound. The track's time line starts at
// the writer's session start: sound before it is cut off, a hole between runs
// is filled with silence, an overlap is cut, so each sample keeps its place in
// time. Made on the writer's caller thread; encode() and finish() run on the
// audio input's worker thread.
class AudioEncoder : public SampleEncoder {
public:
    using Settings = AudioSettings;

    // Opens the encoder and adds its track to each of `files`; throws PlatformError.
    AudioEncoder(const Settings& settings, const std::vector<MovieMuxer*>& files,
                 const std::atomic<int64_t>& sessionStartNs);

    void encode(MediaSample sample) override;
    void finish() override;

private:
    void place(const AudioBuffer& buffer);
    void pushSilence(int64_t frames);
    void pushInterleaved(const float* samples, int64_t frames, int sourceChannels);

    PacketTargets targets_;
    const std::atomic<int64_t>& sessionStartNs_;
    AacEncoder aac_;
    int64_t nextPosition_ = 0; // the next sample's place on the track, in samples
    std::vector<std::vector<float>> planes_;
};

} // namespace platform::media
