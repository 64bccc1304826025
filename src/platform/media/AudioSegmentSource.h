#pragma once

#include "platform/media/Composition.h"
#include "platform/media/FfmpegHandles.h"

#include <QString>

#include <vector>

namespace platform::media {

// One stretch of a source audio track on the mix time line: decodes it on
// demand, converts it to planar float stereo at the mix rate and adds it into
// the mix. Samples are placed by their time stamps, so the sound stays where
// the file puts it: a late first sample or a hole in the stamps becomes
// silence, an overlap is dropped. Holds at most about one decoded frame beyond
// what was asked for. Used by one thread at a time.
class AudioSegmentSource {
public:
    AudioSegmentSource(CompositionSegment segment, int mixRate);

    // Opens the file and its decoder; false with `error` set when that fails.
    bool open(QString& error);

    // Where the stretch lies on the mix time line, in mix samples.
    int64_t start() const { return start_; }
    int64_t end() const { return start_ + length_; }

    // Adds the stretch's sound for mix positions [position, position + count)
    // into the two planes. False with `error` set when reading failed.
    bool addInto(int64_t position, int count, float* left, float* right, QString& error);

    // Frees the file and decoder once the stretch has been mixed.
    void close();

private:
    bool fill(int64_t localEnd, QString& error);
    bool decodeNext(QString& error);
    void takeFrame();
    void push(const uint8_t* const* data, int count);
    void pushSilence(int count);
    void drainConverter();
    int64_t fifoEnd() const;
    QString describe(int code) const;

    CompositionSegment segment_;
    int mixRate_;
    int64_t start_ = 0;
    int64_t length_ = 0;

    InputFormatPtr format_;
    AVStream* stream_ = nullptr;
    CodecContextPtr decoder_;
    SwrPtr converter_; // none when the source is already planar float at the mix rate
    AudioFifoPtr fifo_;
    PacketPtr packet_ = makePacket();
    FramePtr frame_ = makeFrame();
    std::vector<float> left_, right_;
    std::vector<uint8_t> silence_;

    int64_t fifoStart_ = 0;    // stretch-local mix position of the fifo's first sample
    int64_t expectedIn_ = 0;   // source-rate position of the next source sample
    int64_t pendingGapIn_ = 0; // source-rate samples of silence still to place before the held frame
    int pendingDropIn_ = 0;    // samples to drop from the held frame's front
    bool holding_ = false;     // frame_ waits to be placed
    bool demuxEnded_ = false;
    bool ended_ = false;
};

} // namespace platform::media
