#include "capture/LiveMix.h"

#include "platform/media/MediaTime.h"

#include <algorithm>

namespace {
// The sum trails now by at least this much: an announcement is placed where
// the movie is "now" a few milliseconds after that moment (the file is decoded
// first), and its place must not have been handed on by then.
constexpr int64_t kHoldBackNs = 500'000'000;
// ...and by at most this much: a source that falls further behind (its stream
// stalled or ended) no longer holds the sum up, and what it sends later than
// this is left out. The sound streams themselves hand on at most 1 s late.
constexpr int64_t kMaxSourceDelayNs = 2'000'000'000;
// Announcements start on the mixer's grid of 1/600 s.
constexpr int32_t kAnnouncementTimescale = 600;
constexpr int64_t kNsPerSecond = 1'000'000'000;
} // namespace

LiveMix::LiveMix(int64_t startNs, bool withApplicationSound, bool withMicrophone)
    : startNs_(startNs), timeline_(kSampleRate, kChannels, startNs, platform::AudioTimeline::Overload::keep),
      soundEndNs_(startNs), handedOnNs_(startNs),
      limiter_(kSampleRate, kChannels)
{
    if (withApplicationSound)
        applicationEndNs_ = startNs;
    if (withMicrophone)
        microphoneEndNs_ = startNs;
}

void LiveMix::noteSound(const platform::AudioBuffer& run, std::optional<int64_t>& sourceEndNs)
{
    if (!run.isValid() || run.sampleRate != kSampleRate)
        return;
    timeline_.add(run.ptsNs, run.samples.data(), run.frameCount(), run.channelCount);
    const int64_t end = run.ptsNs + run.frameCount() * kNsPerSecond / run.sampleRate;
    sourceEndNs = std::max(sourceEndNs.value_or(end), end);
    soundEndNs_ = std::max(soundEndNs_, end);
}

void LiveMix::addApplicationSound(const platform::AudioBuffer& run)
{
    noteSound(run, applicationEndNs_);
}

void LiveMix::addMicrophone(const platform::AudioBuffer& run)
{
    noteSound(run, microphoneEndNs_);
}

bool LiveMix::addAnnouncement(double atSeconds, const platform::AudioBuffer& sound)
{
    const auto at = platform::media::MediaTime::fromSeconds(std::max(atSeconds, 0.0), kAnnouncementTimescale);
    const int64_t ptsNs = startNs_ + at.value * kNsPerSecond / kAnnouncementTimescale;
    if (ptsNs < handedOnNs_)
        return false;
    if (sound.isValid())
        timeline_.add(ptsNs, sound.samples.data(), sound.frameCount(), sound.channelCount);
    return true;
}

std::optional<platform::AudioBuffer> LiveMix::take(int64_t nowNs)
{
    int64_t until = nowNs - kHoldBackNs;
    for (const auto& sourceEnd : {applicationEndNs_, microphoneEndNs_})
        if (sourceEnd)
            until = std::min(until, *sourceEnd);
    return takeUntil(std::max(until, nowNs - kMaxSourceDelayNs), false);
}

std::optional<platform::AudioBuffer> LiveMix::takeRest(int64_t endNs)
{
    return takeUntil(endNs, true);
}

std::optional<platform::AudioBuffer> LiveMix::takeUntil(int64_t untilNs, bool atTheEnd)
{
    std::vector<float> limited;
    if (untilNs > handedOnNs_) {
        if (std::optional<platform::AudioBuffer> sum = timeline_.take(untilNs)) {
            handedOnNs_ = sum->ptsNs + sum->frameCount() * kNsPerSecond / kSampleRate;
            limiter_.process(sum->samples.data(), sum->frameCount(), limited);
        }
    }
    if (atTheEnd)
        limiter_.flush(limited);
    if (limited.empty())
        return std::nullopt;
    // The limiter hands frames on in order, each keeping its place.
    platform::AudioBuffer out;
    out.ptsNs = startNs_ + limitedFrames_ * kNsPerSecond / kSampleRate;
    out.sampleRate = kSampleRate;
    out.channelCount = kChannels;
    out.samples = std::move(limited);
    limitedFrames_ += out.frameCount();
    return out;
}
