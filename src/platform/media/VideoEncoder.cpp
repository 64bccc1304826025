#include "platform/media/VideoEncoder.h"

#include "platform/core/PlatformError.h"
#include "platform/media/BgrxToYuv.h"
#include "platform/media/EncoderDrain.h"

extern "C" {
#include <libavutil/opt.h>
}

#include <sched.h>

#include <algorithm>
#include <thread>

namespace platform::media {

namespace {
// "ultrafast" would silently give Constrained Baseline instead of High (no
// CABAC, no 8x8 transform); see bench/capture_bench.sh for the choice.
const char* const kX264Preset = "veryfast";
// A keyframe at each mark of this many seconds of media time (the first
// picture at or after it), so every fragment of the raw file starts close to
// one and a crash loses at most this much picture.
constexpr int kKeyframeIntervalSeconds = 2;
// Presentation times in 90 kHz ticks, the usual MP4 video clock.
constexpr AVRational kTimeBase{1, 90000};
constexpr int64_t kNsPerSecond = 1'000'000'000;
// Converted pictures waiting for x264: a third of a second at 30 frames a
// second (a sixth at 60), 3 MB each at 1080p. When it is full, conversion waits and the
// input's own short queue of BGRX pictures fills up instead (and then drops).
// Longer would drop less on a busy machine but hold more memory and lose more
// in a crash: what waits here is not in the file yet.
constexpr size_t kEncoderQueueFrames = 10;
// x264's frame threads: one per core this process may run on, at most this
// many. Each thread holds one more picture in flight, about 20 MB at 1080p
// (x264 keeps its pictures in huge pages); four already encode 1080p at this
// preset four times faster than real time, more only add memory. x264's own
// default (one and a half per core) measured the same speed with more CPU
// time and memory on two cores.
constexpr int kMaxEncoderThreads = 4;
// x264's look-ahead runs on the thread that hands it pictures (ours) instead
// of on a thread of its own with a buffer of pictures: the same stream comes
// out, for no more CPU time and 30 MB less at 1080p, at a few milliseconds
// more per picture on our encoder thread (far below a frame interval).
//
// Key frames are placed by media time alone (encode()): x264 counting
// pictures to a key-frame distance of its own would race that rule, and with
// pictures a few milliseconds off their grid put a second key frame one
// picture from each mark; its scene cuts would add key frames between marks.
// A scene cut is coded as a P picture, with intra blocks where it needs them.
//
// No B pictures: the pictures come as the screen changes, a second apart on a
// still screen, and x264 gives reordered pictures decode times that trail
// them by a few pictures, seconds where they are sparse; the movie's decode
// time line then ends far from where its pictures are shown, and its stated
// length parts from its media's. In order, a picture lasts until the next.
// Measured at the 1080p bit rate on scrolling and on partly moving screen
// content: the same SSIM (within 0.1 dB), 5 % more bytes, 7 % less CPU time.
const char* const kX264Params = "sync-lookahead=0:keyint=infinite:scenecut=0:bframes=0";

int encoderThreads()
{
    cpu_set_t cpus;
    CPU_ZERO(&cpus);
    // The cores it may run on, not the machine's: a process limited to two
    // of many cores gets two threads.
    const int usable = sched_getaffinity(0, sizeof cpus, &cpus) == 0
                           ? CPU_COUNT(&cpus)
                           : int(std::max(1u, std::thread::hardware_concurrency()));
    return std::clamp(usable, 1, kMaxEncoderThreads);
}
} // namespace

const char* VideoEncoder::preset()
{
    return kX264Preset;
}

VideoEncoder::VideoEncoder(const Settings& settings, const std::vector<MovieMuxer*>& files,
                           const std::atomic<int64_t>& sessionStartNs)
    : sessionStartNs_(sessionStartNs), settings_(settings), packet_(makePacket()),
      worker_("Mervane.x264", platform::Worker<FramePtr>::WhenFull::wait, kEncoderQueueFrames)
{
    if (settings.framesPerSecond <= 0)
        throw PlatformError("A movie needs a picture rate");
    const AVCodec* codec = avcodec_find_encoder_by_name("libx264");
    if (!codec)
        throw PlatformError("The H.264 encoder (libx264) is not available");
    context_.reset(avcodec_alloc_context3(codec));
    AVCodecContext* c = context_.get();
    c->width = settings.width;
    c->height = settings.height;
    c->pix_fmt = AV_PIX_FMT_YUV420P;
    c->time_base = kTimeBase;
    c->framerate = {settings.framesPerSecond, 1};
    c->bit_rate = settings.averageBitRate();
    c->profile = FF_PROFILE_H264_HIGH;
    c->thread_count = encoderThreads();
    c->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    // The converters below use BT.601 with limited range; say so in the file.
    c->color_range = AVCOL_RANGE_MPEG;
    c->colorspace = AVCOL_SPC_SMPTE170M;
    c->color_primaries = AVCOL_PRI_SMPTE170M;
    c->color_trc = AVCOL_TRC_SMPTE170M;
    av_opt_set(c->priv_data, "preset", kX264Preset, 0);
    av_opt_set_int(c->priv_data, "forced-idr", 1, 0);
    av_opt_set(c->priv_data, "x264-params", kX264Params, 0);
    const int status = avcodec_open2(c, codec, nullptr);
    if (status < 0)
        throw PlatformError("Could not open the H.264 encoder: " + errorText(status));
    for (MovieMuxer* file : files)
        targets_.add(*file, c, {}, true);
    worker_.start([this](FramePtr picture) { encodeConverted(std::move(picture)); },
                  [this] { send(nullptr); }); // drain what x264 still holds
}

VideoEncoder::~VideoEncoder()
{
    worker_.stop();
    sws_freeContext(scaler_);
}

void VideoEncoder::encode(MediaSample sample)
{
    const auto* frame = std::get_if<VideoFrame>(&sample);
    const int64_t start = sessionStartNs_.load();
    if (!frame || !frame->pixels || start == INT64_MIN || frame->ptsNs < start)
        return;
    const int64_t pts = av_rescale(frame->ptsNs - start, kTimeBase.den, kNsPerSecond);
    if (pts <= lastPts_)
        return;
    FramePtr picture = takeSpare();
    if (!picture || !convert(*frame, picture.get()))
        return;
    lastPts_ = pts;
    picture->pts = pts;
    // The first picture, and the first at or after each mark: marks stay on
    // the media's clock whatever the pictures' spacing.
    const int64_t keyInterval = int64_t(kKeyframeIntervalSeconds) * kTimeBase.den;
    const bool keyDue = pts >= nextKeyPts_;
    picture->pict_type = keyDue ? AV_PICTURE_TYPE_I : AV_PICTURE_TYPE_NONE;
    if (keyDue)
        nextKeyPts_ = (pts / keyInterval + 1) * keyInterval;
    worker_.push(std::move(picture));
}

FramePtr VideoEncoder::takeSpare()
{
    {
        std::lock_guard lock(spareMutex_);
        if (!spare_.empty()) {
            FramePtr picture = std::move(spare_.back());
            spare_.pop_back();
            return picture;
        }
    }
    FramePtr picture = makeFrame();
    picture->format = AV_PIX_FMT_YUV420P;
    picture->width = settings_.width;
    picture->height = settings_.height;
    if (av_frame_get_buffer(picture.get(), 0) < 0)
        return nullptr;
    return picture;
}

bool VideoEncoder::convert(const VideoFrame& frame, AVFrame* picture)
{
    if (frame.width <= 0 || frame.height <= 0 ||
        frame.pixels->size() < size_t(frame.bytesPerLine) * size_t(frame.height))
        return false;
    // x264 copies each picture it takes, so a reused one is normally free;
    // when it is not, this makes a fresh copy.
    if (av_frame_make_writable(picture) < 0)
        return false;
    picture->color_range = AVCOL_RANGE_MPEG;
    picture->colorspace = AVCOL_SPC_SMPTE170M;
    if (frame.width == picture->width && frame.height == picture->height) {
        const YuvPlanes planes{picture->data[0],     picture->linesize[0], picture->data[1],
                               picture->linesize[1], picture->data[2],     picture->linesize[2]};
        convertBgrxToYuv420(frame.pixels->data(), frame.bytesPerLine, frame.width, frame.height, planes);
        return true;
    }
    // A picture of another size (the window was resized) is scaled to the track's.
    scaler_ = sws_getCachedContext(scaler_, frame.width, frame.height, AV_PIX_FMT_BGR0, picture->width, picture->height,
                                   AV_PIX_FMT_YUV420P, SWS_BILINEAR, nullptr, nullptr, nullptr);
    if (!scaler_)
        return false;
    const uint8_t* source[4] = {frame.pixels->data(), nullptr, nullptr, nullptr};
    const int sourceStride[4] = {frame.bytesPerLine, 0, 0, 0};
    sws_scale(scaler_, source, sourceStride, 0, frame.height, picture->data, picture->linesize);
    return true;
}

void VideoEncoder::encodeConverted(FramePtr picture)
{
    send(picture.get());
    std::lock_guard lock(spareMutex_);
    spare_.push_back(std::move(picture));
}

void VideoEncoder::send(const AVFrame* frame)
{
    // A picture x264 refuses is left out; the track goes on with the next.
    encodeAndDrain(context_.get(), frame, packet_.get(), [this](AVPacket* packet) {
        targets_.write(packet, context_->time_base);
        return 0; // a file that failed says so itself; the others go on
    });
}

void VideoEncoder::finish()
{
    worker_.finish();
    worker_.join();
}

} // namespace platform::media
