/*
 * Reads the first audio track of a file in one go by treating it as a composition segment placed
 * at zero. AudioSegmentSource decodes it into separate left and right buffers, which are then
 * interleaved.
 */
#include "platform/media/AudioFileReader.h"

#include "platform/core/PlatformError.h"
#include "platform/media/AudioSegmentSource.h"
#include "platform/media/MovieAsset.h"

#include <vector>

namespace platform::media {

namespace {
constexpr int kStereo = 2;
} // namespace

AudioBuffer readAudioFile(const QString& path, int sampleRate)
{
    AudioBuffer sound;
    sound.sampleRate = sampleRate;
    sound.channelCount = kStereo;
    const MovieAsset asset(path);
    const std::vector<AssetTrack> tracks = asset.tracks(MediaType::audio);
    if (tracks.empty())
        return sound;
    // The same decoding and conversion the mixer uses for a file placed at zero.
    const MediaTime duration = asset.duration();
    AudioSegmentSource source(CompositionSegment{tracks.front(), MediaTime{}, duration, MediaTime{}}, sampleRate);
    QString error;
    if (!source.open(error))
        throw PlatformError(error);
    // The length comes from the asset's duration, not from a count of decoded samples. If the
    // track ends sooner, the zero-filled tail stays silent.
    const int frames = int(source.end() - source.start());
    std::vector<float> left(size_t(frames), 0.0f);
    std::vector<float> right(size_t(frames), 0.0f);
    // addInto() sums into its outputs, so both buffers must start at zero.
    if (frames > 0 && !source.addInto(0, frames, left.data(), right.data(), error))
        throw PlatformError(error);
    source.close();
    sound.samples.resize(size_t(frames) * kStereo);
    // Frame i goes to samples 2i and 2i + 1: frame 3 fills 6 and 7.
    for (int i = 0; i < frames; ++i) {
        sound.samples[size_t(i) * kStereo] = left[size_t(i)];
        sound.samples[size_t(i) * kStereo + 1] = right[size_t(i)];
    }
    return sound;
}

} // namespace platform::media
