#pragma once

#include "platform/media/FfmpegHandles.h"
#include "platform/media/SampleEncoder.h"
#include "platform/media/VideoSettings.h"

#include <atomic>
#include <cstdint>

namespace platform::media {

class MovieMuxer;

// H.264 (libx264, High profile) for pictures in BGRX: converts each picture to
// YUV 4:2:0 and encodes it with its capture time as the presentation time.
// Made on the writer's caller thread; encode() and finish() run on the video
// input's worker thread.
class VideoEncoder : public SampleEncoder {
public:
    using Settings = VideoSettings;

    // Opens the encoder and adds its track; throws PlatformError.
    VideoEncoder(const Settings& settings, MovieMuxer& muxer, const std::atomic<int64_t>& sessionStartNs);
    ~VideoEncoder() override;

    void encode(MediaSample sample) override;
    void finish() override;

    // The x264 preset, chosen by bench/capture_bench.sh.
    static const char* preset();

private:
    bool convert(const VideoFrame& frame);
    void send(AVFrame* frame);

    MovieMuxer& muxer_;
    const std::atomic<int64_t>& sessionStartNs_;
    CodecContextPtr context_;
    SwsContext* scaler_ = nullptr; // owned; sws_getCachedContext reuses it
    FramePtr picture_;
    PacketPtr packet_;
    int streamIndex_ = -1;
    int64_t lastPts_ = INT64_MIN;
    int64_t lastKeyPts_ = INT64_MIN;
};

} // namespace platform::media
