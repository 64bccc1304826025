/*
 * Opens a media file with FFmpeg and answers questions about its streams from that one open
 * context. The constructor fills a State that the other methods read; tracks() hands out stream
 * indexes that formatDescription() later resolves, and duration() fills in the stream starts on
 * first use. FFmpeg errors become exceptions carrying the file's name.
 */
#include "platform/media/MovieAsset.h"

#include "platform/core/PlatformError.h"
#include "platform/media/StreamStarts.h"
#include "platform/media/TrackFormat.h"

#include <QFileInfo>

#include <optional>

namespace platform::media {

struct MovieAsset::State {
    QString path;
    InputFormatPtr format;
    // Found by reading the first packets, which only the first look can.
    std::optional<std::vector<int64_t>> starts;
};

namespace {

[[noreturn]] void fail(const QString& path, int code)
{
    throw PlatformError(QFileInfo(path).fileName() + ": " + errorText(code));
}

AVMediaType ffmpegType(MediaType type)
{
    return type == MediaType::video ? AVMEDIA_TYPE_VIDEO : AVMEDIA_TYPE_AUDIO;
}

// Cover art is stored as a video stream, so without this test a song with a cover would seem to
// have a video track.
bool isPicture(const AVStream* s)
{
    return s->disposition & AV_DISPOSITION_ATTACHED_PIC;
}

} // namespace

MovieAsset::MovieAsset(const QString& path) : state_(std::make_unique<State>())
{
    state_->path = path;
    AVFormatContext* raw = nullptr;
    int rc = avformat_open_input(&raw, path.toUtf8().constData(), nullptr, nullptr);
    if (rc < 0)
        fail(path, rc);
    // Ownership passes to the state before probing, so the throw below still releases the context.
    state_->format.reset(raw);
    if ((rc = avformat_find_stream_info(raw, nullptr)) < 0)
        fail(path, rc);
}

MovieAsset::~MovieAsset() = default;

std::vector<AssetTrack> MovieAsset::tracks(MediaType type) const
{
    std::vector<AssetTrack> found;
    const AVFormatContext* f = state_->format.get();
    for (unsigned i = 0; i < f->nb_streams; ++i) {
        const AVStream* s = f->streams[i];
        if (s->codecpar->codec_type == ffmpegType(type) && !isPicture(s))
            found.push_back(AssetTrack{state_->path, int(i), type});
    }
    return found;
}

std::shared_ptr<const TrackFormat> MovieAsset::formatDescription(const AssetTrack& track) const
{
    const AVFormatContext* f = state_->format.get();
    // Only the index is checked, so the track must come from this same file.
    if (track.streamIndex < 0 || unsigned(track.streamIndex) >= f->nb_streams)
        return nullptr;
    const AVStream* s = f->streams[track.streamIndex];
    if (s->codecpar->codec_id == AV_CODEC_ID_NONE)
        return nullptr;
    auto format = std::make_shared<TrackFormat>();
    format->parameters.reset(avcodec_parameters_alloc());
    // A deep copy, so the description stays valid after this asset is gone.
    if (!format->parameters || avcodec_parameters_copy(format->parameters.get(), s->codecpar) < 0)
        fail(state_->path, AVERROR(ENOMEM));
    format->timeBase = s->time_base;
    return format;
}

MediaTime MovieAsset::duration() const
{
    // A track that starts early (an audio encoder's priming) does not make the
    // movie longer: the duration is where the latest track ends, each track
    // measured on the time line its samples were stamped on.
    AVFormatContext* f = state_->format.get();
    if (!state_->starts)
        state_->starts = streamStarts(*f);
    const std::vector<int64_t>& starts = *state_->starts;
    int64_t endUs = AV_NOPTS_VALUE;
    for (unsigned i = 0; i < f->nb_streams; ++i) {
        const AVStream* s = f->streams[i];
        if (s->duration == AV_NOPTS_VALUE || isPicture(s))
            continue;
        const int64_t start = starts[i] == AV_NOPTS_VALUE ? 0 : starts[i];
        // At a 1/48000 time base, a start of -1024 and a duration of 97024 end at 96000, which is
        // 2000000 microseconds.
        const int64_t end = av_rescale_q(start + s->duration, s->time_base, AV_TIME_BASE_Q);
        endUs = endUs == AV_NOPTS_VALUE ? end : std::max(endUs, end);
    }
    // With no usable stream duration, the container's length plus its start gives the end, already
    // in microseconds.
    if (endUs == AV_NOPTS_VALUE && f->duration != AV_NOPTS_VALUE)
        endUs = f->duration + (f->start_time == AV_NOPTS_VALUE ? 0 : f->start_time);
    if (endUs == AV_NOPTS_VALUE)
        fail(state_->path, AVERROR_INVALIDDATA);
    // An end before time zero counts as an empty movie.
    return MediaTime{std::max<int64_t>(endUs, 0), AV_TIME_BASE};
}

} // namespace platform::media
