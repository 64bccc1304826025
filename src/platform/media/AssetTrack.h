#pragma once

#include "platform/media/MediaTime.h"

#include <QString>

namespace platform::media {

enum class MediaType { video, audio };

// One track of a media file: the file and the track's stream index in it.
struct AssetTrack {
    QString path;
    int streamIndex = -1;
    MediaType type = MediaType::audio;
};

} // namespace platform::media
