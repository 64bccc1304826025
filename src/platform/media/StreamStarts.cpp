#include "platform/media/StreamStarts.h"

#include "platform/media/FfmpegHandles.h"

#include <algorithm>

namespace platform::media {

namespace {
// A track with no sample near the start (a microphone that never delivered)
// must not make the search read the whole file: it gives up after this many
// packets, some seconds of a take, and keeps FFmpeg's own start there.
constexpr int kSearchPackets = 1024;
} // namespace

std::vector<int64_t> streamStarts(AVFormatContext& format)
{
    std::vector<int64_t> starts(format.nb_streams, AV_NOPTS_VALUE);
    std::vector<bool> found(format.nb_streams, true);
    size_t missing = 0;
    for (unsigned i = 0; i < format.nb_streams; ++i) {
        const AVStream* s = format.streams[i];
        starts[i] = s->start_time;
        // Only sound is primed; pictures start where FFmpeg says.
        if (s->codecpar->codec_type == AVMEDIA_TYPE_AUDIO && s->start_time != AV_NOPTS_VALUE) {
            found[i] = false;
            ++missing;
        }
    }
    PacketPtr packet = makePacket();
    for (int read = 0; missing > 0 && packet && read < kSearchPackets; ++read) {
        if (av_read_frame(&format, packet.get()) < 0)
            break;
        const auto i = size_t(packet->stream_index);
        const bool counts = !(packet->flags & AV_PKT_FLAG_DISCARD) && packet->pts != AV_NOPTS_VALUE;
        if (i < found.size() && !found[i] && counts) {
            starts[i] = std::min(starts[i], packet->pts);
            found[i] = true;
            --missing;
        }
        av_packet_unref(packet.get());
    }
    return starts;
}

} // namespace platform::media
