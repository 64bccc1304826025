#include "platform/media/VideoEncoder.h"

#include "platform/core/PlatformError.h"
#include "platform/media/MovieMuxer.h"

extern "C" {
#include <libavutil/opt.h>
}

namespace platform::media {

namespace {
// "ultrafast" would silently give Constrained Baseline instead of High (no
// CABAC, no 8x8 transform); see bench/capture_bench.sh for the choice.
const char* const kX264Preset = "veryfast";
// A keyframe at least this often, in media time, so every fragment of the raw
// file starts close to one and a crash loses at most this much picture.
constexpr int kKeyframeIntervalSeconds = 2;
constexpr int kNominalFramesPerSecond = 30;
// Presentation times in 90 kHz ticks, the usual MP4 video clock.
constexpr AVRational kTimeBase{1, 90000};
constexpr int64_t kNsPerSecond = 1'000'000'000;
} // namespace

const char* VideoEncoder::preset() { return kX264Preset; }

VideoEncoder::VideoEncoder(const Settings& settings, MovieMuxer& muxer, const std::atomic<int64_t>& sessionStartNs)
    : muxer_(muxer), sessionStartNs_(sessionStartNs), picture_(makeFrame()), packet_(makePacket())
{
    const AVCodec* codec = avcodec_find_encoder_by_name("libx264");
    if (!codec)
        throw PlatformError("The H.264 encoder (libx264) is not available");
    context_.reset(avcodec_alloc_context3(codec));
    AVCodecContext* c = context_.get();
    c->width = settings.width;
    c->height = settings.height;
    c->pix_fmt = AV_PIX_FMT_YUV420P;
    c->time_base = kTimeBase;
    c->framerate = {kNominalFramesPerSecond, 1};
    c->bit_rate = settings.averageBitRate;
    c->profile = FF_PROFILE_H264_HIGH;
    c->gop_size = kKeyframeIntervalSeconds * kNominalFramesPerSecond;
    c->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    // The converter below uses BT.601 with limited range; say so in the file.
    c->color_range = AVCOL_RANGE_MPEG;
    c->colorspace = AVCOL_SPC_SMPTE170M;
    c->color_primaries = AVCOL_PRI_SMPTE170M;
    c->color_trc = AVCOL_TRC_SMPTE170M;
    av_opt_set(c->priv_data, "preset", kX264Preset, 0);
    av_opt_set_int(c->priv_data, "forced-idr", 1, 0);
    const int status = avcodec_open2(c, codec, nullptr);
    if (status < 0)
        throw PlatformError("Could not open the H.264 encoder: " + errorText(status));
    streamIndex_ = muxer_.addStream(c, {}, true);

    picture_->format = AV_PIX_FMT_YUV420P;
    picture_->width = settings.width;
    picture_->height = settings.height;
    picture_->color_range = c->color_range;
    picture_->colorspace = c->colorspace;
    if (av_frame_get_buffer(picture_.get(), 0) < 0)
        throw PlatformError("Out of memory for a video frame");
}

VideoEncoder::~VideoEncoder() { sws_freeContext(scaler_); }

void VideoEncoder::encode(MediaSample sample)
{
    const auto* frame = std::get_if<VideoFrame>(&sample);
    const int64_t start = sessionStartNs_.load();
    if (!frame || !frame->pixels || start == INT64_MIN || frame->ptsNs < start)
        return;
    const int64_t pts = av_rescale(frame->ptsNs - start, kTimeBase.den, kNsPerSecond);
    if (pts <= lastPts_ || !convert(*frame))
        return;
    lastPts_ = pts;
    picture_->pts = pts;
    const bool keyDue = lastKeyPts_ == INT64_MIN || pts - lastKeyPts_ >= kKeyframeIntervalSeconds * kTimeBase.den;
    picture_->pict_type = keyDue ? AV_PICTURE_TYPE_I : AV_PICTURE_TYPE_NONE;
    if (keyDue)
        lastKeyPts_ = pts;
    send(picture_.get());
}

bool VideoEncoder::convert(const VideoFrame& frame)
{
    if (frame.width <= 0 || frame.height <= 0 ||
        frame.pixels->size() < size_t(frame.bytesPerLine) * size_t(frame.height))
        return false;
    // A picture of another size (the window was resized) is scaled to the track's.
    scaler_ = sws_getCachedContext(scaler_, frame.width, frame.height, AV_PIX_FMT_BGR0, picture_->width,
                                   picture_->height, AV_PIX_FMT_YUV420P, SWS_POINT, nullptr, nullptr, nullptr);
    if (!scaler_ || av_frame_make_writable(picture_.get()) < 0)
        return false;
    const uint8_t* source[4] = {frame.pixels->data(), nullptr, nullptr, nullptr};
    const int sourceStride[4] = {frame.bytesPerLine, 0, 0, 0};
    sws_scale(scaler_, source, sourceStride, 0, frame.height, picture_->data, picture_->linesize);
    return true;
}

void VideoEncoder::send(AVFrame* frame)
{
    if (avcodec_send_frame(context_.get(), frame) < 0)
        return;
    while (avcodec_receive_packet(context_.get(), packet_.get()) == 0) {
        if (packet_->flags & AV_PKT_FLAG_KEY)
            lastKeyPts_ = std::max(lastKeyPts_, packet_->pts);
        muxer_.write(packet_.get(), streamIndex_, context_->time_base);
        av_packet_unref(packet_.get());
    }
}

void VideoEncoder::finish() { send(nullptr); }

} // namespace platform::media
