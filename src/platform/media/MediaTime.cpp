/*
 * Arithmetic brings both times to one timescale before adding or subtracting, while comparison
 * works on the original fractions and so involves no rounding.
 */
#include "platform/media/MediaTime.h"

#include "platform/media/FfmpegHandles.h"

#include <numeric>

namespace platform::media {

int64_t MediaTime::in(int32_t otherTimescale) const
{
    return av_rescale_rnd(value, otherTimescale, timescale, AV_ROUND_NEAR_INF);
}

namespace {

// The scale both times are exact in when it fits; else microseconds.
int32_t commonScale(const MediaTime& a, const MediaTime& b)
{
    if (a.timescale == b.timescale)
        return a.timescale;
    // The least common multiple, dividing first and in 64 bits: 600 and 44100 share 300, so 600 /
    // 300 * 44100 gives 88200. Past INT32_MAX, the sum is rounded to microseconds.
    const int64_t scale = int64_t(a.timescale) / std::gcd(a.timescale, b.timescale) * b.timescale;
    return scale <= INT32_MAX ? int32_t(scale) : AV_TIME_BASE;
}

} // namespace

MediaTime operator+(const MediaTime& a, const MediaTime& b)
{
    const int32_t scale = commonScale(a, b);
    return MediaTime{a.in(scale) + b.in(scale), scale};
}

MediaTime operator-(const MediaTime& a, const MediaTime& b)
{
    const int32_t scale = commonScale(a, b);
    return MediaTime{a.in(scale)-b.in(scale), scale};
}

std::strong_ordering operator<=>(const MediaTime& a, const MediaTime& b)
{
    // Equal moments compare equal across scales: 1/2 and 300/600.
    const int c = av_compare_ts(a.value, AVRational{1, a.timescale}, b.value, AVRational{1, b.timescale});
    return c < 0 ? std::strong_ordering::less : c > 0 ? std::strong_ordering::greater : std::strong_ordering::equal;
}

} // namespace platform::media
