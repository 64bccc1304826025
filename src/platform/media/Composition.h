#pragma once

#include "platform/media/AssetTrack.h"
#include "platform/media/MediaTime.h"

#include <deque>
#include <vector>

namespace platform::media {

// A stretch of a source track placed on a composition track.
struct CompositionSegment {
    AssetTrack source;
    MediaTime sourceStart;
    MediaTime duration;
    MediaTime at;

    MediaTime end() const;
};

struct CompositionTrack {
    MediaType type = MediaType::audio;
    std::vector<CompositionSegment> segments;
};

// Tracks made of stretches of other files' tracks, read as one movie by a
// CompositionReader. A plain description: nothing is opened here.
class Composition {
public:
    // A new empty track. Tracks keep their address for the composition's life.
    CompositionTrack* addMutableTrack(MediaType type);

    // Places [start, start + duration) of `source` at `at` on `track`; an empty
    // range places nothing. Throws PlatformError when the source is of another
    // media type or the range is negative.
    void insertTimeRange(CompositionTrack& track, MediaTime start, MediaTime duration, const AssetTrack& source,
                         MediaTime at);

    std::vector<const CompositionTrack*> tracksWithMediaType(MediaType type) const;

    // The end of the latest segment.
    MediaTime duration() const;

private:
    std::deque<CompositionTrack> tracks_;
};

} // namespace platform::media
