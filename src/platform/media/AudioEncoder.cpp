#include "platform/media/AudioEncoder.h"

#include <algorithm>

namespace platform::media {

namespace {
// Runs that start within this many samples of where the previous one ended
// are taken as continuous; rounding of time stamps must not add clicks.
constexpr int64_t kJitterToleranceSamples = 48;
// Silence is pushed in pieces of this size, so a long hole needs no big buffer.
constexpr int64_t kSilenceChunkSamples = 4096;
constexpr int64_t kNsPerSecond = 1'000'000'000;
} // namespace

AudioEncoder::AudioEncoder(const Settings& settings, const std::vector<MovieMuxer*>& files,
                           const std::atomic<int64_t>& sessionStartNs)
    : sessionStartNs_(sessionStartNs),
      aac_(settings.sampleRate, settings.channelCount, settings.bitRate, [this](AVPacket* packet) {
          targets_.write(packet, aac_.context()->time_base);
          return 0; // a file that failed says so itself; the others go on
      })
{
    for (MovieMuxer* file : files)
        targets_.add(*file, aac_.context(), settings.trackName, settings.isDefaultTrack);
    planes_.resize(settings.channelCount);
}

void AudioEncoder::encode(MediaSample sample)
{
    const auto* buffer = std::get_if<AudioBuffer>(&sample);
    if (!buffer || !buffer->isValid() || buffer->sampleRate != aac_.sampleRate() || sessionStartNs_.load() == INT64_MIN)
        return;
    place(*buffer);
}

void AudioEncoder::place(const AudioBuffer& buffer)
{
    const int64_t rate = aac_.sampleRate();
    const int64_t start = av_rescale(buffer.ptsNs - sessionStartNs_.load(), rate, kNsPerSecond);
    int64_t skip = 0;
    if (start > nextPosition_ + kJitterToleranceSamples)
        pushSilence(start - nextPosition_); // a hole is silence, not a shift
    else if (start < nextPosition_ - kJitterToleranceSamples)
        skip = nextPosition_ - start; // before the session start, or an overlap
    const int64_t frames = buffer.frameCount();
    if (skip >= frames)
        return;
    pushInterleaved(buffer.samples.data() + skip * buffer.channelCount, frames - skip, buffer.channelCount);
}

void AudioEncoder::pushSilence(int64_t frames)
{
    const std::vector<float> zeros(size_t(std::min(frames, kSilenceChunkSamples)) * planes_.size(), 0.0f);
    while (frames > 0) {
        const int64_t n = std::min(frames, kSilenceChunkSamples);
        pushInterleaved(zeros.data(), n, int(planes_.size()));
        frames -= n;
    }
}

void AudioEncoder::pushInterleaved(const float* samples, int64_t frames, int sourceChannels)
{
    // Split into planes; a mono run fills every channel, a wider run gives
    // each channel its own (extra channels are left out).
    const int channels = int(planes_.size());
    void* pointers[AV_NUM_DATA_POINTERS] = {};
    for (int ch = 0; ch < channels; ++ch) {
        planes_[ch].resize(size_t(frames));
        const int from = std::min(ch, sourceChannels - 1);
        for (int64_t i = 0; i < frames; ++i)
            planes_[ch][i] = samples[i * sourceChannels + from];
        pointers[ch] = planes_[ch].data();
    }
    // An encoder fault loses the samples it had; the track goes on with the next ones.
    aac_.write(pointers, int(frames));
    nextPosition_ += frames;
}

void AudioEncoder::finish()
{
    aac_.finish();
}

} // namespace platform::media
