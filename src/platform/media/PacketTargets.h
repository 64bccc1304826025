#pragma once

#include "platform/media/FfmpegHandles.h"

#include <QString>

#include <vector>

namespace platform::media {

class MovieMuxer;

// Where one encoder's packets go: one track in each of one or more files, so
// a picture encoded once can be written to two movies. Tracks are added on the
// writer's caller thread before the files open; write() runs on the encoder's
// thread only.
class PacketTargets {
public:
    // Adds a track for `encoder` to `muxer`; throws PlatformError.
    void add(MovieMuxer& muxer, const AVCodecContext* encoder, const QString& handlerName, bool isDefault);

    // Writes `packet` (times in `timeBase`) to every track; it is left unchanged.
    void write(const AVPacket* packet, AVRational timeBase);

private:
    struct Target {
        MovieMuxer* muxer;
        int streamIndex;
    };
    std::vector<Target> targets_;
    PacketPtr copy_ = makePacket();
};

} // namespace platform::media
