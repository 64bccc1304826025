#pragma once

#include <cmath>
#include <compare>
#include <cstdint>

namespace platform::media {

// A rational media time: value / timescale seconds.
struct MediaTime {
    int64_t value = 0;
    int32_t timescale = 1;

    double seconds() const { return double(value) / double(timescale); }

    // The time nearest to `seconds` in units of 1 / timescale.
    static MediaTime fromSeconds(double seconds, int32_t timescale)
    {
        return MediaTime{int64_t(std::llround(seconds * timescale)), timescale};
    }

    // This time in units of 1 / timescale, rounded to the nearest.
    int64_t in(int32_t otherTimescale) const;

    friend MediaTime operator+(const MediaTime& a, const MediaTime& b);
    friend MediaTime operator-(const MediaTime& a, const MediaTime& b);
    friend std::strong_ordering operator<=>(const MediaTime& a, const MediaTime& b);
    friend bool operator==(const MediaTime& a, const MediaTime& b) { return (a <=> b) == 0; }
};

inline MediaTime min(const MediaTime& a, const MediaTime& b)
{
    return a <= b ? a : b;
}

} // namespace platform::media
