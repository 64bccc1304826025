#pragma once

#include "platform/media/AssetTrack.h"
#include "platform/media/MediaTime.h"

#include <QString>

#include <memory>
#include <vector>

namespace platform::media {

struct TrackFormat;

// An opened movie or audio file: its tracks, their formats and its duration.
// Failures throw PlatformError with FFmpeg's text. Used by one thread at a time.
class MovieAsset {
public:
    // Opens and probes the file.
    explicit MovieAsset(const QString& path);
    ~MovieAsset();

    MovieAsset(const MovieAsset&) = delete;
    MovieAsset& operator=(const MovieAsset&) = delete;

    // The file's tracks of one media type, in file order.
    std::vector<AssetTrack> tracks(MediaType type) const;

    // The track's stored format; none when FFmpeg knows no codec for it.
    std::shared_ptr<const TrackFormat> formatDescription(const AssetTrack& track) const;

    // The end of the latest track, counted from time zero; the first call
    // reads the first packets of the file.
    MediaTime duration() const;

private:
    struct State;
    std::unique_ptr<State> state_;
};

} // namespace platform::media
