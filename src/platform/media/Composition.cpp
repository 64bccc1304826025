/*
 * Builds the track and segment lists that describe a composition and answers queries by scanning
 * them. Segments stay in insertion order, neither sorted nor checked for overlap.
 */
#include "platform/media/Composition.h"

#include "platform/core/PlatformError.h"

#include <QFileInfo>

namespace platform::media {

MediaTime CompositionSegment::end() const
{
    return at + duration;
}

CompositionTrack* Composition::addMutableTrack(MediaType type)
{
    tracks_.push_back(CompositionTrack{type, {}});
    // A deque's push_back leaves references to existing elements valid, so pointers handed out
    // earlier survive new tracks.
    return &tracks_.back();
}

void Composition::insertTimeRange(CompositionTrack& track, MediaTime start, MediaTime duration,
                                  const AssetTrack& source, MediaTime at)
{
    const QString name = QFileInfo(source.path).fileName();
    if (source.type != track.type || source.streamIndex < 0)
        throw PlatformError(name + ": the track is not of the composition track's media type");
    if (duration < MediaTime{} || start < MediaTime{})
        throw PlatformError(name + ": the time range to insert is negative");
    // Tested after the checks above, so an empty range of the wrong media type still throws.
    if (duration == MediaTime{})
        return; // nothing to place
    track.segments.push_back(CompositionSegment{source, start, duration, at});
}

std::vector<const CompositionTrack*> Composition::tracksWithMediaType(MediaType type) const
{
    std::vector<const CompositionTrack*> found;
    for (const CompositionTrack& t : tracks_)
        if (t.type == type)
            found.push_back(&t);
    return found;
}

// Segments ending at 3 s and 5 s give 5 s, whatever their order or track; without segments the
// result is a default MediaTime.
MediaTime Composition::duration() const
{
    MediaTime end;
    for (const CompositionTrack& t : tracks_)
        for (const CompositionSegment& s : t.segments)
            end = std::max(end, s.end());
    return end;
}

} // namespace platform::media
