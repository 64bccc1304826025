#pragma once

#include "platform/core/Worker.h"
#include "platform/media/FfmpegHandles.h"
#include "platform/media/PacketTargets.h"
#include "platform/media/SampleEncoder.h"
#include "platform/media/PictureFormat.h"

#include <QString>

#include <atomic>
#include <cstdint>
#include <mutex>
#include <vector>

namespace platform::media {

class MovieMuxer;

// H.264 (libx264, High profile) for pictures in BGRX, in two steps on two
// threads: encode() converts each picture to YUV 4:2:0 on the video input's
// worker thread and queues it; a thread of its own ("Mervane.x264") feeds the
// queue to x264, so a slow stretch of the encoder is taken up by a queue of
// small YUV pictures rather than by dropping. When x264 falls behind (its
// queue fills), it steps to a faster setting, and back once it has caught up;
// the log says each step. Made on the writer's caller thread.
class VideoEncoder : public SampleEncoder {
public:
    using Settings = PictureFormat;

    // Opens the encoder, adds its track to each of `files` and starts its
    // thread; throws PlatformError.
    VideoEncoder(const Settings& settings, const std::vector<MovieMuxer*>& files,
                 const std::atomic<int64_t>& sessionStartNs);
    ~VideoEncoder() override; // stops the thread without draining

    void encode(MediaSample sample) override;
    void finish() override;

    // The x264 preset, chosen by bench/capture_bench.sh.
    static const char* preset();

private:
    bool convert(const VideoFrame& frame, AVFrame* picture);
    FramePtr takeSpare();
    CodecContextPtr openStep(int step) const;
    // On the encoder's thread:
    void encodeConverted(FramePtr picture);
    void followQueue(AVFrame& picture);
    void stepTo(int step, AVFrame& picture, const QString& reason);
    void send(const AVFrame* frame);

    PacketTargets targets_;
    const std::atomic<int64_t>& sessionStartNs_;
    const Settings settings_;
    CodecContextPtr context_;
    SwsContext* scaler_ = nullptr; // owned; sws_getCachedContext reuses it
    PacketPtr packet_;
    int64_t lastPts_ = INT64_MIN;
    int64_t nextKeyPts_ = INT64_MIN; // the picture at or after this is a key frame
    // The encoder thread's: the step x264 runs at and how the queue went.
    std::vector<uint8_t> headers_; // the stream headers of the first step, which the files state
    int step_ = 0;
    bool stepsUsable_ = true;
    int64_t lastStepPts_ = INT64_MIN;
    int64_t caughtUpSincePts_ = INT64_MIN;
    size_t mostWaitingSinceKey_ = 0; // pictures waiting for x264, at most, since the last key frame
    int64_t lastStepBackPts_ = INT64_MIN;
    bool queueWidened_ = false; // for a step
    int caughtUpSeconds_; // how long the queue must stay short for a step back
    int64_t lastDts_ = INT64_MIN;

    std::mutex spareMutex_;
    std::vector<FramePtr> spare_;       // pictures x264 is done with, for reuse
    platform::Worker<FramePtr> worker_; // converted pictures waiting for x264
};

} // namespace platform::media
