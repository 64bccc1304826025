/*
 * Muxes stored video packets and freshly encoded AAC into one MP4 file, and paces the feeders so
 * that no track runs far ahead. Inputs are added first, then startWriting sets the stream
 * parameters and writes the header; only after that does append accept buffers, and finishWriting
 * drains the encoders before the trailer. A successful append hands its data on, then records the
 * input's new position through advance, which calls wake to queue the blocks of ready inputs. The
 * first failure is kept in the shared state and makes later appends return false.
 */
#include "platform/media/MixWriter.h"

#include "platform/core/PlatformError.h"
#include "platform/core/SerialQueue.h"
#include "platform/media/AacEncoder.h"
#include "platform/media/SampleBufferContent.h"
#include "platform/media/TrackFormat.h"

#include <QFile>
#include <QFileInfo>

#include <limits>

namespace platform::media {

namespace {
// An input is not ready while it is further ahead than this of another
// unfinished input: the tracks reach the file side by side, and the muxer's
// interleaving queue holds at most about this much media.
constexpr double kInterleaveWindowSeconds = 0.5;
} // namespace

struct MixWriterInput::State {
    bool video = true;
    AVStream* stream = nullptr;
    std::shared_ptr<const TrackFormat> hint; // pass-through only
    std::unique_ptr<AacEncoder> encoder;     // audio only
    int64_t samplesIn = 0;
    PacketPtr packet = makePacket(); // pass-through only
    // Scheduling; guarded by the writer's scheduleMutex.
    double position = -std::numeric_limits<double>::infinity();
    bool finished = false;
    // Set while a job for the block is queued and not yet begun, so wake queues at most one at a
    // time.
    bool scheduled = false;
    SerialQueue* queue = nullptr;
    std::function<void()> block;
};

// The two mutexes are never held together: a write has released muxMutex before advance or
// setFailed takes scheduleMutex.
struct MixWriter::State {
    QString path;
    OutputFormatPtr format;
    bool indexFirst = false;
    // True from avio_open until the close; tells cancelWriting whether there is a file to remove.
    bool fileOpen = false;
    std::mutex muxMutex;              // the muxer and the file
    mutable std::mutex scheduleMutex; // status, error and the inputs' scheduling fields
    Status status = Status::unknown;
    QString error;

    QString describe(int code) const { return QFileInfo(path).fileName() + ": " + errorText(code); }

    // Hands a packet to the muxer, which interleaves the tracks by time.
    int write(AVPacket* packet)
    {
        std::lock_guard lock(muxMutex);
        return av_interleaved_write_frame(format.get(), packet);
    }
};

// ---- inputs (each fed by one thread at a time)

MixWriterInput::MixWriterInput(MixWriter& writer, std::unique_ptr<State> state)
    : writer_(writer), state_(std::move(state))
{
}

MixWriterInput::~MixWriterInput() = default;

bool MixWriterInput::isReadyForMoreMediaData() const
{
    return writer_.isReady(*this);
}

void MixWriterInput::requestMediaDataWhenReady(SerialQueue& queue, std::function<void()> block)
{
    {
        std::lock_guard lock(writer_.state_->scheduleMutex);
        state_->queue = &queue;
        state_->block = std::move(block);
    }
    // The input may be ready already, so the first run is started from here. The lock is released
    // before, because wake takes it again and std::mutex is not recursive.
    writer_.wake();
}

bool MixWriterInput::append(const SampleBuffer& buffer)
{
    if (writer_.status() != MixWriter::Status::writing)
        return false;
    {
        std::lock_guard lock(writer_.state_->scheduleMutex);
        if (state_->finished)
            return false;
    }
    return state_->video ? appendPacket(buffer) : appendAudio(buffer);
}

bool MixWriterInput::appendPacket(const SampleBuffer& buffer)
{
    State& s = *state_;
    const SampleBuffer::Content& content = buffer.content();
    // A new reference shares the data but has its own stamps and stream index, so the changes
    // below leave the caller's buffer as it was.
    if (!content.packet || av_packet_ref(s.packet.get(), content.packet.get()) < 0)
        return false;
    AVPacket* p = s.packet.get();
    // The position follows decode time, the order in which a track's packets enter the file: a dts
    // of 45000 in a 1/90000 time base gives 0.5 s. Without any stamp the position stays put.
    const int64_t stamp = p->dts != AV_NOPTS_VALUE ? p->dts : p->pts;
    const double seconds = stamp == AV_NOPTS_VALUE ? s.position : double(stamp) * av_q2d(content.timeBase);
    p->stream_index = s.stream->index;
    p->pos = -1;
    av_packet_rescale_ts(p, content.timeBase, s.stream->time_base);
    const int rc = writer_.state_->write(p); // takes the packet's reference
    av_packet_unref(p);
    if (rc < 0) {
        writer_.setFailed(writer_.state_->describe(rc));
        return false;
    }
    writer_.advance(*this, seconds, false);
    return true;
}

bool MixWriterInput::appendAudio(const SampleBuffer& buffer)
{
    State& s = *state_;
    const AVFrame* frame = buffer.content().audio.get();
    if (!frame)
        return false;
    const int rc = s.encoder->write(reinterpret_cast<const void* const*>(frame->extended_data), frame->nb_samples);
    if (rc < 0) {
        writer_.setFailed(writer_.state_->describe(rc));
        return false;
    }
    // The position comes from the sample count, not from the frame's stamps: 24000 samples at
    // 48000 Hz put the input at 0.5 s.
    s.samplesIn += frame->nb_samples;
    writer_.advance(*this, double(s.samplesIn) / s.encoder->sampleRate(), false);
    return true;
}

// The encoder's packets, on their way into the file.
int MixWriterInput::writeEncoded(AVPacket* packet)
{
    const State& s = *state_;
    packet->stream_index = s.stream->index;
    // The muxer may have replaced the stream's time base while writing the header, so stamps are
    // converted to whatever it holds now.
    av_packet_rescale_ts(packet, s.encoder->context()->time_base, s.stream->time_base);
    return writer_.state_->write(packet);
}

// A second call returns early, so finishWriting can call this for inputs their feeders already
// finished without flushing an encoder twice.
void MixWriterInput::markAsFinished()
{
    {
        std::lock_guard lock(writer_.state_->scheduleMutex);
        if (state_->finished)
            return;
    }
    State& s = *state_;
    if (!s.video && writer_.status() == MixWriter::Status::writing) {
        const int rc = s.encoder->finish();
        if (rc < 0)
            writer_.setFailed(writer_.state_->describe(rc));
    }
    // Keeps the position and sets finished; other inputs stop waiting for this one, and wake
    // starts those it held back.
    writer_.advance(*this, s.position, true);
}

// ---- the writer

MixWriter::MixWriter(const QString& path) : state_(std::make_unique<State>())
{
    state_->path = path;
    AVFormatContext* raw = nullptr;
    const int rc = avformat_alloc_output_context2(&raw, nullptr, "mp4", path.toUtf8().constData());
    if (rc < 0 || !raw)
        throw PlatformError(state_->describe(rc < 0 ? rc : AVERROR_MUXER_NOT_FOUND));
    state_->format.reset(raw);
}

MixWriter::~MixWriter()
{
    const Status s = status();
    // A completed movie stays on disk. A failed one is removed if its file is still open, for
    // instance when writing the header failed.
    if (s == Status::writing || (s == Status::failed && state_->fileOpen))
        cancelWriting();
}

void MixWriter::setShouldOptimizeForNetworkUse(bool on)
{
    state_->indexFirst = on;
}

MixWriterInput* MixWriter::addPassThroughInput(std::shared_ptr<const TrackFormat> hint)
{
    auto s = std::make_unique<MixWriterInput::State>();
    s->video = true;
    s->hint = std::move(hint);
    s->stream = avformat_new_stream(state_->format.get(), nullptr);
    if (!s->stream)
        throw PlatformError(state_->describe(AVERROR(ENOMEM)));
    inputs_.push_back(std::unique_ptr<MixWriterInput>(new MixWriterInput(*this, std::move(s))));
    return inputs_.back().get();
}

MixWriterInput* MixWriter::addAacInput(int sampleRate, int channels, int bitRate)
{
    auto s = std::make_unique<MixWriterInput::State>();
    s->video = false;
    s->stream = avformat_new_stream(state_->format.get(), nullptr);
    if (!s->stream)
        throw PlatformError(state_->describe(AVERROR(ENOMEM)));
    MixWriterInput::State& state = *s;
    inputs_.push_back(std::unique_ptr<MixWriterInput>(new MixWriterInput(*this, std::move(s))));
    MixWriterInput* input = inputs_.back().get();
    // The input has to exist first, since the callback captures its pointer; that stays valid when
    // inputs_ grows, because the vector holds unique_ptrs.
    state.encoder = std::make_unique<AacEncoder>(sampleRate, channels, bitRate,
                                                 [input](AVPacket* packet) { return input->writeEncoded(packet); });
    return input;
}

void MixWriter::startWriting()
{
    State& w = *state_;
    for (const auto& input : inputs_) {
        MixWriterInput::State& s = *input->state_;
        s.stream->disposition = AV_DISPOSITION_DEFAULT;
        if (s.video) {
            if (!s.hint)
                failWith(QFileInfo(w.path).fileName() + ": no format for the picture track");
            if (const int rc = avcodec_parameters_copy(s.stream->codecpar, s.hint->parameters.get()); rc < 0)
                failWith(w.describe(rc));
            s.stream->codecpar->codec_tag = 0; // the MP4 muxer picks its own
            s.stream->time_base = s.hint->timeBase;
            continue;
        }
        const int rc = avcodec_parameters_from_context(s.stream->codecpar, s.encoder->context());
        s.stream->time_base = s.encoder->context()->time_base;
        if (rc < 0)
            failWith(w.describe(rc));
    }
    int rc = avio_open(&w.format->pb, w.path.toUtf8().constData(), AVIO_FLAG_WRITE);
    if (rc < 0)
        failWith(w.describe(rc));
    // Set before the header is written, so a failure there still lets the destructor close and
    // remove the file.
    w.fileOpen = true;
    AVDictionary* options = nullptr;
    if (w.indexFirst)
        av_dict_set(&options, "movflags", "+faststart", 0);
    rc = avformat_write_header(w.format.get(), &options);
    av_dict_free(&options);
    if (rc < 0)
        failWith(w.describe(rc));
    {
        std::lock_guard lock(w.scheduleMutex);
        w.status = Status::writing;
    }
}

void MixWriter::finishWriting()
{
    // Encoders must hand out their last packets before the trailer ends the file; a failure in
    // this flush shows in the status check below.
    for (const auto& input : inputs_)
        input->markAsFinished();
    State& w = *state_;
    if (status() != Status::writing) {
        // A failure while the inputs were fed left its reason.
        const QString reason = error();
        throw PlatformError(reason.isEmpty() ? QFileInfo(w.path).fileName() + ": the movie is not being written"
                                             : reason);
    }
    int rc = 0;
    {
        std::lock_guard lock(w.muxMutex);
        // With the index first, the trailer moves the media data up: one more
        // pass over the file, as long as the file.
        rc = av_write_trailer(w.format.get());
        // Closing flushes buffered bytes and can fail by itself, for example on a full disk; its
        // error counts only when the trailer succeeded, so the first one is reported.
        const int closed = avio_closep(&w.format->pb);
        w.fileOpen = false;
        if (rc >= 0)
            rc = closed;
    }
    if (rc < 0)
        failWith(w.describe(rc));
    std::lock_guard lock(w.scheduleMutex);
    w.status = Status::completed;
}

void MixWriter::cancelWriting()
{
    State& w = *state_;
    {
        std::lock_guard lock(w.muxMutex);
        if (w.fileOpen) {
            // Closed first, since Windows may refuse to delete an open file; with fileOpen
            // cleared, a second call removes nothing.
            avio_closep(&w.format->pb);
            w.fileOpen = false;
            QFile::remove(w.path); // an unfinished movie is of no use
        }
    }
    std::lock_guard lock(w.scheduleMutex);
    if (w.status == Status::writing || w.status == Status::unknown)
        w.status = Status::cancelled;
}

MixWriter::Status MixWriter::status() const
{
    std::lock_guard lock(state_->scheduleMutex);
    return state_->status;
}

QString MixWriter::error() const
{
    std::lock_guard lock(state_->scheduleMutex);
    return state_->error;
}

bool MixWriter::isReady(const MixWriterInput& input) const
{
    std::lock_guard lock(state_->scheduleMutex);
    return readyLocked(input);
}

bool MixWriter::readyLocked(const MixWriterInput& input) const
{
    const MixWriterInput::State& s = *input.state_;
    if (s.finished)
        return false;
    // After a failure every input takes one more buffer, refuses it and so
    // lets its feeder stop.
    if (state_->status == Status::failed)
        return true;
    if (state_->status != Status::writing)
        return false;
    // With video at 2.0 s and audio at 1.4 s, 2.0 > 1.9 holds video back while audio may go on. An
    // input that has had nothing stands at minus infinity, so one that has moved waits for its
    // first buffer.
    for (const auto& other : inputs_) {
        const MixWriterInput::State& o = *other->state_;
        if (&o != &s && !o.finished && s.position > o.position + kInterleaveWindowSeconds)
            return false;
    }
    return true;
}

void MixWriter::failWith(const QString& error)
{
    setFailed(error);
    throw PlatformError(error);
}

void MixWriter::setFailed(const QString& error)
{
    {
        std::lock_guard lock(state_->scheduleMutex);
        if (state_->status == Status::failed)
            return;
        state_->status = Status::failed;
        state_->error = error;
    }
    wake();
}

void MixWriter::advance(MixWriterInput& input, double seconds, bool finished)
{
    {
        std::lock_guard lock(state_->scheduleMutex);
        input.state_->position = seconds;
        input.state_->finished = input.state_->finished || finished;
    }
    wake();
}

// Picks the ready inputs under the lock and queues their jobs after releasing it, since a job
// takes the same lock.
void MixWriter::wake()
{
    std::vector<MixWriterInput*> due;
    {
        std::lock_guard lock(state_->scheduleMutex);
        for (const auto& input : inputs_) {
            MixWriterInput::State& s = *input->state_;
            if (s.block && !s.scheduled && readyLocked(*input)) {
                s.scheduled = true;
                due.push_back(input.get());
            }
        }
    }
    for (MixWriterInput* input : due) {
        input->state_->queue->async([this, input] {
            {
                std::lock_guard lock(state_->scheduleMutex);
                // Cleared before the block runs, so that a change arriving meanwhile can queue
                // another run instead of being lost.
                input->state_->scheduled = false;
            }
            // Runs without the lock because append and isReadyForMoreMediaData, which a block
            // calls, take it.
            input->state_->block();
            // A block that returned with its input still ready is queued again, so a feeder that
            // has run out must call markAsFinished to end the repetition.
            wake();
        });
    }
}

} // namespace platform::media
