/*
 * Builds a CAF file of 16-bit little-endian PCM by wrapping the caller's samples in packets for
 * libavformat's muxer. create() sets up the stream and writes the header, each write() appends one
 * packet, and close() adds the trailer. The shared State counts the frames written, which gives
 * each packet its time stamp, and remembers a failed packet write so that later writes are
 * refused.
 */
#include "platform/media/CafWriter.h"

#include "platform/core/PlatformError.h"
#include "platform/media/FfmpegHandles.h"

#include <QFileInfo>

namespace platform::media {

struct CafWriter::State {
    OutputFormatPtr format;
    AVStream* stream = nullptr;
    PacketPtr packet = makePacket();
    int sampleRate = 0;
    int channels = 0;
    // In frames; it moves on only after a successful write, so after 1024 frames the next packet
    // starts at 1024.
    int64_t nextPts = 0;
    bool failed = false;
    bool closed = false;
};

namespace {

[[noreturn]] void fail(const QString& path, int code)
{
    throw PlatformError(QFileInfo(path).fileName() + ": " + errorText(code));
}

} // namespace

std::unique_ptr<CafWriter> CafWriter::create(const QString& path, int sampleRate, int channels)
{
    auto s = std::make_unique<State>();
    s->sampleRate = sampleRate;
    s->channels = channels;
    if (sampleRate <= 0 || channels <= 0)
        fail(path, AVERROR(EINVAL));
    AVFormatContext* raw = nullptr;
    const QByteArray file = path.toUtf8();
    int rc = avformat_alloc_output_context2(&raw, nullptr, "caf", file.constData());
    if (rc < 0 || !raw)
        fail(path, rc < 0 ? rc : AVERROR_MUXER_NOT_FOUND);
    s->format.reset(raw);
    s->stream = avformat_new_stream(raw, nullptr);
    if (!s->stream)
        fail(path, AVERROR(ENOMEM));
    AVCodecParameters* par = s->stream->codecpar;
    par->codec_type = AVMEDIA_TYPE_AUDIO;
    par->codec_id = AV_CODEC_ID_PCM_S16LE;
    par->sample_rate = sampleRate;
    av_channel_layout_default(&par->ch_layout, channels);
    par->bits_per_coded_sample = 16;
    par->block_align = 2 * channels;
    s->stream->time_base = AVRational{1, sampleRate};
    if ((rc = avio_open(&raw->pb, file.constData(), AVIO_FLAG_WRITE)) < 0)
        fail(path, rc);
    if ((rc = avformat_write_header(raw, nullptr)) < 0)
        fail(path, rc);
    // The object exists only once the header is written, so the destructor's close() never puts a
    // trailer on a file that has no header.
    return std::unique_ptr<CafWriter>(new CafWriter(std::move(s)));
}

CafWriter::CafWriter(std::unique_ptr<State> state) : state_(std::move(state)) {}

CafWriter::~CafWriter()
{
    close();
}

bool CafWriter::write(const int16_t* samples, int64_t frames)
{
    State& s = *state_;
    if (s.closed || s.failed || frames <= 0)
        return false;
    const int bytes = int(frames * s.channels * int64_t(sizeof(int16_t)));
    // av_write_frame leaves the packet with its caller, so the previous payload is released here
    // before the packet is reused.
    av_packet_unref(s.packet.get());
    if (av_new_packet(s.packet.get(), bytes) < 0)
        return false;
    memcpy(s.packet->data, samples, std::size_t(bytes));
    s.packet->stream_index = s.stream->index;
    // Writing the header may change the stream's time base, hence the rescaling from frames.
    s.packet->pts = s.packet->dts = av_rescale_q(s.nextPts, AVRational{1, s.sampleRate}, s.stream->time_base);
    s.packet->duration = av_rescale_q(frames, AVRational{1, s.sampleRate}, s.stream->time_base);
    if (av_write_frame(s.format.get(), s.packet.get()) < 0 || s.format->pb->error < 0) {
        // A failed write leaves the file's tail unknown; nothing after it counts.
        s.failed = true;
        return false;
    }
    s.nextPts += frames;
    return true;
}

bool CafWriter::close()
{
    State& s = *state_;
    if (s.closed)
        return !s.failed;
    // Set before the trailer is written, so a second call, such as the destructor's, only repeats
    // the result.
    s.closed = true;
    if (av_write_trailer(s.format.get()) < 0)
        s.failed = true;
    // Runs even after a failed trailer, so the file handle is released; flushing the last buffered
    // bytes can still fail here.
    if (avio_closep(&s.format->pb) < 0)
        s.failed = true;
    return !s.failed;
}

int CafWriter::sampleRate() const
{
    return state_->sampleRate;
}
int CafWriter::channels() const
{
    return state_->channels;
}

} // namespace platform::media
