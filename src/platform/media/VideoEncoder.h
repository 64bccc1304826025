#pragma once

#include "platform/core/Worker.h"
#include "platform/media/FfmpegHandles.h"
#include "platform/media/PacketTargets.h"
#include "platform/media/SampleEncoder.h"
#include "platform/media/PictureFormat.h"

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
// small YUV pictures rather than by dropping. Made on the writer's caller
// thread.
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
    void encodeConverted(FramePtr picture); // on the encoder's thread
    void send(const AVFrame* frame);

    PacketTargets targets_;
    const std::atomic<int64_t>& sessionStartNs_;
    const Settings settings_;
    CodecContextPtr context_;
    SwsContext* scaler_ = nullptr; // owned; sws_getCachedContext reuses it
    PacketPtr packet_;
    int64_t lastPts_ = INT64_MIN;
    int64_t nextKeyPts_ = INT64_MIN; // the picture at or after this is a key frame

    std::mutex spareMutex_;
    std::vector<FramePtr> spare_;       // pictures x264 is done with, for reuse
    platform::Worker<FramePtr> worker_; // converted pictures waiting for x264
};

} // namespace platform::media
