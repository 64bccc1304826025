#pragma once

#include "platform/audio/AudioBuffer.h"
#include "platform/audio/AudioTimeline.h"
#include "platform/audio/PeakLimiter.h"

#include <cstdint>
#include <optional>

// The finished movie's one sound track, summed while the take runs: the
// application's sound, the microphone (silenced by the caller while muted) and
// the announcements, each at its place on the movie's time line, summed at
// unity gain and kept under full scale by the limiter the mixer uses after a
// take. The limiter's look-ahead holds the last few milliseconds back; every
// sample keeps its time.
// Sound is handed on once every source has delivered it, so a run that comes
// a little late still finds its place, and a little behind now, so an
// announcement placed "now" is never too late. Used on the capture queue only.
class LiveMix {
public:
    static constexpr int kSampleRate = 48000;
    static constexpr int kChannels = 2;

    // Which live sources feed the sum; `startNs` is the movie's time zero.
    LiveMix(int64_t startNs, bool withApplicationSound, bool withMicrophone);

    void addApplicationSound(const platform::AudioBuffer& run);
    void addMicrophone(const platform::AudioBuffer& run);

    // `sound` (48 kHz stereo) from `atSeconds` into the movie, on the mixer's
    // grid of 1/600 s; before zero means at zero. False, and nothing added,
    // when some of that place was handed on already.
    bool addAnnouncement(double atSeconds, const platform::AudioBuffer& sound);

    // The sum that is due at `nowNs`: up to where every source has delivered,
    // but at least up to a bounded delay behind now, so a stalled source holds
    // up nothing for long. None when nothing is due.
    std::optional<platform::AudioBuffer> take(int64_t nowNs);

    // At the end of the take: the rest, up to `endNs`; an announcement that
    // runs past it is cut there.
    std::optional<platform::AudioBuffer> takeRest(int64_t endNs);

    // The end of the latest live sound added (startNs before any).
    int64_t endOfSoundNs() const { return soundEndNs_; }

private:
    void noteSound(const platform::AudioBuffer& run, std::optional<int64_t>& sourceEndNs);
    std::optional<platform::AudioBuffer> takeUntil(int64_t untilNs, bool atTheEnd);

    const int64_t startNs_;
    platform::AudioTimeline timeline_;
    std::optional<int64_t> applicationEndNs_; // none: no such source
    std::optional<int64_t> microphoneEndNs_;
    int64_t soundEndNs_;
    int64_t handedOnNs_; // the sum is taken from the time line up to here
    platform::PeakLimiter limiter_;
    int64_t limitedFrames_ = 0; // frames handed on, limited, since startNs
};
