#include "platform/media/VideoEncoder.h"

#include "platform/core/Log.h"
#include "platform/core/PlatformError.h"
#include "platform/media/BgrxToYuv.h"
#include "platform/media/EncoderDrain.h"

extern "C" {
#include <libavutil/opt.h>
}

#include <QElapsedTimer>

#include <sched.h>

#include <algorithm>
#include <iterator>
#include <string>
#include <thread>
#include <utility>

namespace platform::media {

namespace {
// The encoder's settings from the best to the fastest. It starts at the first
// ("veryfast", chosen by bench/capture_bench.sh) and steps to the next when it
// falls behind, back when it has caught up, each time with a new x264 at a key
// frame of the rule by media time below (so a step adds none). Every step
// writes the same sequence and picture parameter sets, which the movie states
// once for the whole track: only the search effort differs ("ultrafast" would
// silently give Constrained Baseline instead of High, with other parameter
// sets). Measured at 1080p on two cores: superfast takes a third less CPU time
// than veryfast at an SSIM 0.75 dB lower for the same bit rate; the last step
// 38 % less, 1.3 dB lower.
struct EncoderStep {
    const char* preset;
    const char* params; // x264's own options, after kX264Params
};
constexpr EncoderStep kSteps[] = {
    {"veryfast", ""},
    {"superfast", ""},
    {"superfast", "subme=0:me=dia:partitions=none:no-deblock=1:aq-mode=0:no-mbtree=1"},
};
constexpr int kStepCount = int(std::size(kSteps));
// Behind: this many converted pictures waited for x264 (of kEncoderQueueFrames)
// since the last key frame.
constexpr size_t kBehindQueueFrames = 6;
// Caught up: no more than this many have waited for this long. Each step
// costs a quarter of a second of x264 handing out what it holds: a step back
// that was soon followed by falling behind again makes the next step back
// wait twice as long, up to the longest wait.
constexpr size_t kCaughtUpQueueFrames = 1;
constexpr int kCaughtUpSeconds = 10;
constexpr int kLongestCaughtUpSeconds = 160;
// While x264 hands out what it holds at a step (a quarter of a second at
// 1080p on two busy cores), the queue may hold this many more pictures, so
// the step itself drops none; back to its size once it is that short again.
constexpr size_t kStepQueueFrames = 10;
// A keyframe at each mark of this many seconds of media time (the first
// picture at or after it), so every fragment of the raw file starts close to
// one and a crash loses at most this much picture.
constexpr int kKeyframeIntervalSeconds = 2;
// Presentation times in 90 kHz ticks, the usual MP4 video clock.
constexpr AVRational kTimeBase{1, 90000};
constexpr int64_t kNsPerSecond = 1'000'000'000;
// Converted pictures waiting for x264: a third of a second at 30 frames a
// second (a sixth at 60), 3 MB each at 1080p. When it is full, conversion
// waits and the input's own short queue of BGRX pictures fills up instead (and then drops).
// Longer would drop less on a busy machine but hold more memory and lose more
// in a crash: what waits here is not in the file yet.
constexpr size_t kEncoderQueueFrames = 10;
// Pictures x264 is done with, kept for the next ones: enough for a steady
// stream. The queue's bursts allocate more and free them again, so a busy
// minute in an hour's take does not hold 30 MB at 1080p until its end.
constexpr size_t kSparePicturesKept = 2;
// x264's frame threads: one per core this process may run on, at most this
// many. Each thread holds one more picture in flight, about 20 MB at 1080p
// (x264 keeps its pictures in huge pages); four already encode 1080p at this
// preset four times faster than real time, more only add memory. x264's own
// default (one and a half per core) measured the same speed with more CPU
// time and memory on two cores.
constexpr int kMaxEncoderThreads = 4;
// x264's options at every step. sync-lookahead=0: x264's look-ahead runs on
// the thread that hands it pictures (ours) instead of on a thread of its own
// with a buffer of pictures: the same stream comes out, for no more CPU time
// and 30 MB less at 1080p, at a few milliseconds more per picture on our
// encoder thread (far below a frame interval).
//
// Key frames are placed by media time alone (encode()): x264 counting
// pictures to a key-frame distance of its own would race that rule, and with
// pictures a few milliseconds off their grid put a second key frame one
// picture from each mark; its scene cuts would add key frames between marks.
// A scene cut is coded as a P picture, with intra blocks where it needs them.
//
// No B pictures (whatever a step's preset would choose): the pictures come as
// the screen changes, a second apart on a still screen, and x264 gives
// reordered pictures decode times that trail them by a few pictures, seconds
// where they are sparse; the movie's decode time line then ends far from
// where its pictures are shown, and its stated length parts from its media's.
// In order, a picture lasts until the next. Measured at the 1080p bit rate on
// scrolling and on partly moving screen content: the same SSIM (within
// 0.1 dB), 5 % more bytes, 7 % less CPU time.
const char* const kX264Params = "sync-lookahead=0:keyint=infinite:scenecut=0:bframes=0";

// kX264Params and the step's own options.
std::string x264Params(int step)
{
    std::string params = kX264Params;
    if (*kSteps[step].params)
        params += std::string(":") + kSteps[step].params;
    return params;
}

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
    return kSteps[0].preset;
}

CodecContextPtr VideoEncoder::openStep(int step) const
{
    const AVCodec* codec = avcodec_find_encoder_by_name("libx264");
    if (!codec)
        throw PlatformError("The H.264 encoder (libx264) is not available");
    CodecContextPtr context(avcodec_alloc_context3(codec));
    AVCodecContext* c = context.get();
    c->width = settings_.width;
    c->height = settings_.height;
    c->pix_fmt = AV_PIX_FMT_YUV420P;
    c->time_base = kTimeBase;
    c->framerate = {settings_.framesPerSecond, 1};
    c->bit_rate = settings_.averageBitRate();
    c->profile = FF_PROFILE_H264_HIGH;
    c->thread_count = encoderThreads();
    c->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    // The converters below use BT.601 with limited range; say so in the file.
    c->color_range = AVCOL_RANGE_MPEG;
    c->colorspace = AVCOL_SPC_SMPTE170M;
    c->color_primaries = AVCOL_PRI_SMPTE170M;
    c->color_trc = AVCOL_TRC_SMPTE170M;
    av_opt_set(c->priv_data, "preset", kSteps[step].preset, 0);
    av_opt_set_int(c->priv_data, "forced-idr", 1, 0);
    av_opt_set(c->priv_data, "x264-params", x264Params(step).c_str(), 0);
    const int status = avcodec_open2(c, codec, nullptr);
    if (status < 0)
        throw PlatformError("Could not open the H.264 encoder: " + errorText(status));
    return context;
}

VideoEncoder::VideoEncoder(const Settings& settings, const std::vector<MovieMuxer*>& files,
                           const std::atomic<int64_t>& sessionStartNs)
    : sessionStartNs_(sessionStartNs), settings_(settings), packet_(makePacket()), caughtUpSeconds_(kCaughtUpSeconds),
      worker_("Mervane.x264", platform::Worker<FramePtr>::WhenFull::wait, kEncoderQueueFrames)
{
    if (settings.framesPerSecond <= 0)
        throw PlatformError("A movie needs a picture rate");
    context_ = openStep(0);
    AVCodecContext* c = context_.get();
    headers_.assign(c->extradata, c->extradata + c->extradata_size);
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
    followQueue(*picture);
    send(picture.get());
    std::lock_guard lock(spareMutex_);
    if (spare_.size() < kSparePicturesKept)
        spare_.push_back(std::move(picture));
}

void VideoEncoder::followQueue(AVFrame& picture)
{
    const size_t waiting = worker_.queued();
    const int64_t pts = picture.pts;
    mostWaitingSinceKey_ = std::max(mostWaitingSinceKey_, waiting);
    if (queueWidened_ && waiting < kEncoderQueueFrames) {
        worker_.setCapacity(kEncoderQueueFrames);
        queueWidened_ = false;
    }
    if (waiting <= kCaughtUpQueueFrames) {
        if (caughtUpSincePts_ == INT64_MIN)
            caughtUpSincePts_ = pts;
    } else {
        caughtUpSincePts_ = INT64_MIN;
    }
    // A new x264 starts with a key frame: steps are taken only at the key
    // frames of the rule by media time, two seconds apart, which also gives
    // each step time to show its effect before the next.
    if (picture.pict_type != AV_PICTURE_TYPE_I)
        return;
    const size_t mostWaiting = std::exchange(mostWaitingSinceKey_, waiting);
    if (!stepsUsable_ || lastStepPts_ == pts)
        return;
    if (mostWaiting >= kBehindQueueFrames && step_ + 1 < kStepCount) {
        if (lastStepBackPts_ != INT64_MIN && pts - lastStepBackPts_ < 2 * caughtUpSeconds_ * kTimeBase.den)
            caughtUpSeconds_ = std::min(2 * caughtUpSeconds_, kLongestCaughtUpSeconds);
        stepTo(step_ + 1, picture, QString("%1 pictures waiting for x264").arg(mostWaiting));
    } else if (step_ > 0 && caughtUpSincePts_ != INT64_MIN &&
               pts - caughtUpSincePts_ >= caughtUpSeconds_ * kTimeBase.den) {
        lastStepBackPts_ = pts;
        stepTo(step_ - 1, picture, QString("caught up for %1 s").arg(caughtUpSeconds_));
        caughtUpSincePts_ = INT64_MIN;
    }
}

void VideoEncoder::stepTo(int step, AVFrame& picture, const QString& reason)
{
    lastStepPts_ = picture.pts;
    CodecContextPtr next;
    try {
        next = openStep(step);
    } catch (const std::exception& e) {
        stepsUsable_ = false;
        Log::write(QString("video encoder: stays at %1 (%2): %3").arg(kSteps[step_].preset, reason, e.what()));
        return;
    }
    // The track states one set of headers; a step that writes others is never taken.
    if (QByteArray(reinterpret_cast<const char*>(next->extradata), next->extradata_size) !=
        QByteArray(reinterpret_cast<const char*>(headers_.data()), qsizetype(headers_.size()))) {
        stepsUsable_ = false;
        Log::write(QString("video encoder: stays at %1 (%2): step %3 would write other stream headers")
                       .arg(kSteps[step_].preset, reason)
                       .arg(step));
        return;
    }
    // The old x264 hands out what it holds; the new one starts with a key frame.
    QElapsedTimer handingOut;
    handingOut.start();
    worker_.setCapacity(kEncoderQueueFrames + kStepQueueFrames);
    queueWidened_ = true;
    send(nullptr);
    context_ = std::move(next);
    Log::write(QString("video encoder: %1 (%2): now step %3 of %4, x264 %5 %6 (the last x264 handed out what it "
                       "held in %7 ms)")
                   .arg(step > step_ ? "behind" : "caught up", reason)
                   .arg(step)
                   .arg(kStepCount - 1)
                   .arg(kSteps[step].preset, QString::fromStdString(x264Params(step)))
                   .arg(handingOut.elapsed()));
    step_ = step;
}

void VideoEncoder::send(const AVFrame* frame)
{
    // A picture x264 refuses is left out; the track goes on with the next.
    encodeAndDrain(context_.get(), frame, packet_.get(), [this](AVPacket* packet) {
        // After a step the new x264 counts its decode times afresh: never
        // before those already written, which the file could not take.
        if (packet->dts != AV_NOPTS_VALUE) {
            if (lastDts_ != INT64_MIN && packet->dts <= lastDts_)
                packet->dts = lastDts_ + 1;
            if (packet->pts != AV_NOPTS_VALUE && packet->pts < packet->dts)
                packet->pts = packet->dts;
            lastDts_ = packet->dts;
        }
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
