#include "platform/media/MovieMuxer.h"

#include "platform/core/PlatformError.h"

extern "C" {
#include <libavutil/opt.h>
}

#include <QFile>

#include <algorithm>
#include <cstdlib>
#include <mutex>

namespace platform::media {

namespace {
// A fragment starts at every keyframe, and is cut at the latest after this
// much media time (a still screen sends no pictures, so no keyframes), so a
// crash loses little: the encoders' own delay (about half a second of
// pictures in x264's look-ahead) plus at most this, under a second in all.
// Each cut costs a small moof box and one write.
constexpr double kMaxFragmentSeconds = 0.25;
// The index is written with the first fragment that has a sample of every
// track; a track still empty after this much media time (no microphone) does
// not hold it back any longer.
constexpr double kEmptyTrackWaitSeconds = 2.0;
// Fragmented MP4 keeps the edit lists (unlike empty_moov) and a file that
// is valid at every fragment.
const char* const kMovFlags = "frag_keyframe+delay_moov+default_base_moof";

// The files being written, for the exit hook. Never destroyed: the hook runs
// during exit, when static objects may already be gone.
struct OpenFiles {
    std::mutex mutex;
    std::set<MovieMuxer*> muxers;
};

OpenFiles& openFiles()
{
    static auto* files = new OpenFiles;
    return *files;
}

// A process that ends through exit() (Qt's xcb plugin does so when the X
// connection breaks) runs this before it goes: the fragment in memory reaches
// the file, so the raw keeps everything the encoders had handed on.
void cutOpenFilesAtExit()
{
    OpenFiles& files = openFiles();
    std::lock_guard lock(files.mutex);
    for (MovieMuxer* muxer : files.muxers)
        muxer->cutForExit();
}

void watchForExit(MovieMuxer* muxer)
{
    static std::once_flag registered;
    std::call_once(registered, [] { std::atexit(cutOpenFilesAtExit); });
    OpenFiles& files = openFiles();
    std::lock_guard lock(files.mutex);
    files.muxers.insert(muxer);
}

void unwatch(MovieMuxer* muxer)
{
    OpenFiles& files = openFiles();
    std::lock_guard lock(files.mutex);
    files.muxers.erase(muxer);
}
} // namespace

MovieMuxer::MovieMuxer(QString path) : path_(std::move(path))
{
    // The encoders' statistics and notes would go to stderr on every take.
    static std::once_flag quiet;
    std::call_once(quiet, [] { av_log_set_level(AV_LOG_ERROR); });
    AVFormatContext* raw = nullptr;
    const int status = avformat_alloc_output_context2(&raw, nullptr, "mp4", path_.toUtf8().constData());
    if (status < 0 || !raw)
        throw PlatformError("Could not create an MP4 writer for " + path_ + ": " + errorText(status));
    context_.reset(raw);
}

MovieMuxer::~MovieMuxer()
{
    unwatch(this);
}

int MovieMuxer::addStream(const AVCodecContext* encoder, const QString& handlerName, bool isDefault)
{
    AVStream* stream = avformat_new_stream(context_.get(), nullptr);
    if (!stream)
        throw PlatformError("Could not add a track to " + path_);
    avcodec_parameters_from_context(stream->codecpar, encoder);
    stream->time_base = encoder->time_base;
    if (!handlerName.isEmpty())
        av_dict_set(&stream->metadata, "handler_name", handlerName.toUtf8().constData(), 0);
    stream->disposition = isDefault ? AV_DISPOSITION_DEFAULT : 0;
    // A picture whose successor is not known yet lasts one picture of the
    // encoder's rate, the take's.
    if (encoder->codec_type == AVMEDIA_TYPE_VIDEO && encoder->framerate.num > 0)
        pictureLength_ = av_inv_q(encoder->framerate);
    return stream->index;
}

void MovieMuxer::open()
{
    std::lock_guard lock(mutex_);
    int status = avio_open(&context_->pb, path_.toUtf8().constData(), AVIO_FLAG_WRITE);
    if (status < 0)
        throw PlatformError("Could not create the file " + path_ + ": " + errorText(status));
    AVDictionary* options = nullptr;
    av_dict_set(&options, "movflags", kMovFlags, 0);
    status = avformat_write_header(context_.get(), &options);
    av_dict_free(&options);
    if (status < 0)
        throw PlatformError("Could not write the header of " + path_ + ": " + errorText(status));
    open_ = true;
    watchForExit(this);
}

bool MovieMuxer::write(AVPacket* packet, int streamIndex, AVRational timeBase)
{
    std::lock_guard lock(mutex_);
    if (!open_ || !error_.isEmpty())
        return false;
    AVStream* stream = context_->streams[streamIndex];
    // The muxer may have changed the stream's time base while writing the header.
    av_packet_rescale_ts(packet, timeBase, stream->time_base);
    packet->stream_index = streamIndex;
    if (stream->codecpar->codec_type != AVMEDIA_TYPE_VIDEO)
        return writeNow(packet, stream);
    // The file gives a picture the length it is told, and after a fragment's
    // end places the next picture after it: a picture shown for seconds on a
    // still screen must last until its successor, or everything after it
    // comes too early.
    if (!writeHeldPicture(packet->dts))
        return false;
    heldPicture_ = makePacket();
    if (!heldPicture_ || av_packet_ref(heldPicture_.get(), packet) < 0) {
        failWith("Could not keep a picture for " + path_);
        return false;
    }
    return true;
}

bool MovieMuxer::writeHeldPicture(std::optional<int64_t> nextDts)
{
    if (!heldPicture_)
        return true;
    const PacketPtr picture = std::move(heldPicture_);
    AVStream* stream = context_->streams[picture->stream_index];
    const int64_t nominal = pictureLength_.num > 0 ? av_rescale_q(1, pictureLength_, stream->time_base) : 1;
    if (nextDts && picture->dts != AV_NOPTS_VALUE && *nextDts > picture->dts)
        picture->duration = *nextDts - picture->dts;
    else if (picture->duration <= 0)
        picture->duration = nominal;
    return writeNow(picture.get(), stream);
}

bool MovieMuxer::writeNow(AVPacket* packet, AVStream* stream)
{
    const int streamIndex = packet->stream_index;
    const bool videoKey = stream->codecpar->codec_type == AVMEDIA_TYPE_VIDEO && (packet->flags & AV_PKT_FLAG_KEY);
    const double seconds = packet->dts == AV_NOPTS_VALUE ? 0 : packet->dts * av_q2d(stream->time_base);
    const int status = av_write_frame(context_.get(), packet);
    if (status < 0) {
        failWith("Could not write to " + path_ + ": " + errorText(status));
        return false;
    }
    tracksWritten_.insert(streamIndex);
    if (stream->codecpar->codec_type == AVMEDIA_TYPE_VIDEO)
        videoWritten_ = true;
    latestSeconds_ = std::max(latestSeconds_, seconds);
    if (videoKey) {
        // frag_keyframe cut a fragment before this picture: on to the disk with it.
        lastFlushSeconds_ = latestSeconds_;
        avio_flush(context_->pb);
    }
    flushFragmentIfDue();
    return error_.isEmpty();
}

void MovieMuxer::flushFragmentIfDue()
{
    // The index is written with the first fragment: the picture must be in it
    // (it anchors the time line), and every other track unless it stays empty.
    const bool allTracksStarted = tracksWritten_.size() == context_->nb_streams;
    if (!videoWritten_ || (!allTracksStarted && latestSeconds_ < kEmptyTrackWaitSeconds))
        return;
    if (latestSeconds_ - lastFlushSeconds_ < kMaxFragmentSeconds)
        return;
    lastFlushSeconds_ = latestSeconds_;
    const int status = av_write_frame(context_.get(), nullptr);
    if (status < 0)
        failWith("Could not write to " + path_ + ": " + errorText(status));
    else
        avio_flush(context_->pb);
}

void MovieMuxer::cutForExit()
{
    std::lock_guard lock(mutex_);
    if (open_ && error_.isEmpty())
        writeHeldPicture(std::nullopt);
    // Before the first picture there is no index to write yet.
    if (!open_ || !error_.isEmpty() || !videoWritten_)
        return;
    if (av_write_frame(context_.get(), nullptr) >= 0)
        avio_flush(context_->pb);
    // The encoders' threads run on until the process is gone; nothing they
    // hand on now could be complete in the file.
    open_ = false;
}

bool MovieMuxer::finish()
{
    unwatch(this);
    std::lock_guard lock(mutex_);
    if (!open_)
        return false;
    if (error_.isEmpty())
        writeHeldPicture(std::nullopt);
    open_ = false;
    if (error_.isEmpty()) {
        const int status = av_write_trailer(context_.get());
        if (status < 0)
            failWith("Could not finish " + path_ + ": " + errorText(status));
    }
    const int closed = avio_closep(&context_->pb);
    if (closed < 0 && error_.isEmpty())
        failWith("Could not close " + path_ + ": " + errorText(closed));
    return error_.isEmpty();
}

void MovieMuxer::discard()
{
    unwatch(this);
    std::lock_guard lock(mutex_);
    heldPicture_.reset();
    if (context_->pb)
        avio_closep(&context_->pb);
    open_ = false;
    QFile::remove(path_);
}

QString MovieMuxer::error() const
{
    std::lock_guard lock(mutex_);
    return error_;
}

void MovieMuxer::failWith(const QString& text)
{
    if (!error_.isEmpty())
        return;
    error_ = text;
    if (onFailure_)
        onFailure_(text);
}

} // namespace platform::media
