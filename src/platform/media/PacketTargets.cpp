#include "platform/media/PacketTargets.h"

#include "platform/media/MovieMuxer.h"

namespace platform::media {

void PacketTargets::add(MovieMuxer& muxer, const AVCodecContext* encoder, const QString& handlerName, bool isDefault)
{
    targets_.push_back({&muxer, muxer.addStream(encoder, handlerName, isDefault)});
}

void PacketTargets::write(const AVPacket* packet, AVRational timeBase)
{
    // Each muxer rescales the times in place: every file gets its own
    // reference to the same data, not a copy of it.
    for (const Target& target : targets_) {
        if (av_packet_ref(copy_.get(), packet) < 0)
            continue;
        target.muxer->write(copy_.get(), target.streamIndex, timeBase);
        av_packet_unref(copy_.get());
    }
}

} // namespace platform::media
