/*
 * Feeds one frame to an encoder, then pulls packets until it runs dry, unreferencing each after
 * the sink so the holder can be reused.
 */
#include "platform/media/EncoderDrain.h"

namespace platform::media {

int encodeAndDrain(AVCodecContext* encoder, const AVFrame* frame, AVPacket* packet, const PacketSink& sink)
{
    int status = avcodec_send_frame(encoder, frame);
    while (status >= 0) {
        status = avcodec_receive_packet(encoder, packet);
        if (status < 0)
            break;
        status = sink(packet);
        av_packet_unref(packet);
    }
    return status == AVERROR(EAGAIN) || status == AVERROR_EOF ? 0 : status;
}

} // namespace platform::media
