#include "audio/Mixer.h"

#include "capture/RecError.h"
#include "platform/core/Background.h"
#include "platform/core/DispatchGroup.h"
#include "platform/core/PlatformError.h"
#include "platform/core/SerialQueue.h"
#include "platform/media/Composition.h"
#include "platform/media/CompositionReader.h"
#include "platform/media/MixWriter.h"
#include "platform/media/MovieAsset.h"

#include <QFile>
#include <QPromise>

#include <qcoro/qcorofuture.h>

#include <optional>

namespace Mixer {

namespace {

using namespace platform::media;

// The mix: 48 kHz stereo 32-bit float, summed at unity gain; encoded to AAC.
constexpr int kMixSampleRate = 48000;
constexpr int kMixChannels = 2;
constexpr int kAacBitRate = 192000; // bits per second
// Announcements start on a grid of 1/600 s.
constexpr int32_t kAnnouncementTimescale = 600;

// Everything one call owns. The queues are declared last, so they are joined
// before the reader and writer their pumps use go away.
struct MixJob {
    std::optional<MovieAsset> asset;
    Composition composition;
    std::unique_ptr<CompositionReader> reader;
    std::unique_ptr<MixWriter> writer;
    SampleOutput* videoOutput = nullptr;
    SampleOutput* audioOutput = nullptr;
    MixWriterInput* videoInput = nullptr;
    MixWriterInput* audioInput = nullptr;
    platform::DispatchGroup group;
    std::vector<std::unique_ptr<platform::SerialQueue>> queues;
};

// The reader's or writer's own error, else ours.
[[noreturn]] void failWith(const QString& platformError, const char* message)
{
    if (!platformError.isEmpty())
        throw platform::PlatformError(platformError);
    throw RecError(message);
}

// Step 8 for one announcement.
void placeAnnouncement(Composition& composition, const Extra& extra, const MediaTime& rawDuration)
{
    // 8.1 A missing or unreadable file fails the whole mix.
    const MovieAsset announcement(extra.url);
    const std::vector<AssetTrack> tracks = announcement.tracks(MediaType::audio);
    if (tracks.empty())
        return;
    // 8.2
    const MediaTime start = MediaTime::fromSeconds(extra.at > 0 ? extra.at : 0.0, kAnnouncementTimescale);
    // 8.3
    if (start >= rawDuration)
        return;
    // 8.4 Never past the end of the raw movie.
    const MediaTime length = min(announcement.duration(), rawDuration - start);
    // 8.5 A track of its own, so overlapping announcements are summed too.
    CompositionTrack* track = composition.addMutableTrack(MediaType::audio);
    if (!track)
        return;
    composition.insertTimeRange(*track, MediaTime{}, length, tracks.front(), start);
}

// Steps 1 to 11, on a pool thread. True when the plain copy finished the job.
bool prepare(MixJob& job, const QString& raw, const QString& to, const QList<Extra>& extras)
{
    // 1.
    job.asset.emplace(raw);
    const std::vector<AssetTrack> videoTracks = job.asset->tracks(MediaType::video);
    const std::vector<AssetTrack> audioTracks = job.asset->tracks(MediaType::audio);
    // 2. A failure shows when the new file cannot take its place.
    QFile::remove(to);
    // 3.
    if (videoTracks.empty())
        throw RecError("The recording has no video");
    // 4. Nothing to mix: a plain copy.
    if (audioTracks.size() <= 1 && extras.isEmpty()) {
        QFile source(raw);
        if (!source.copy(to))
            throw platform::PlatformError(source.errorString());
        return true;
    }
    // 5.
    const std::shared_ptr<const TrackFormat> videoHint = job.asset->formatDescription(videoTracks.front());
    const MediaTime duration = job.asset->duration();
    // 6.
    CompositionTrack* video = job.composition.addMutableTrack(MediaType::video);
    if (!video)
        throw RecError("Could not prepare the video");
    job.composition.insertTimeRange(*video, MediaTime{}, duration, videoTracks.front(), MediaTime{});
    // 7.
    for (const AssetTrack& source : audioTracks) {
        CompositionTrack* track = job.composition.addMutableTrack(MediaType::audio);
        if (!track)
            continue;
        job.composition.insertTimeRange(*track, MediaTime{}, duration, source, MediaTime{});
    }
    // 8.
    for (const Extra& extra : extras)
        placeAnnouncement(job.composition, extra, duration);
    // 9.
    job.reader = std::make_unique<CompositionReader>(job.composition);
    job.videoOutput = job.reader->addTrackOutput(*video);
    job.audioOutput =
        job.reader->addAudioMixOutput(job.composition.tracksWithMediaType(MediaType::audio), kMixSampleRate);
    // 10.
    job.writer = std::make_unique<MixWriter>(to);
    job.writer->setShouldOptimizeForNetworkUse(true);
    job.videoInput = job.writer->addPassThroughInput(videoHint);
    job.audioInput = job.writer->addAacInput(kMixSampleRate, kMixChannels, kAacBitRate);
    // 11. The session starts at time zero: samples keep the raw movie's times.
    if (!job.reader->startReading())
        failWith(job.reader->error(), "Could not read the recording");
    if (!job.writer->startWriting())
        failWith(job.writer->error(), "Could not write the mixed file");
    return false;
}

// Copies buffers from one output to one input on a queue of its own, while the
// input is ready; leaves the group once, at the end or at the first refusal.
void pump(MixJob& job, MixWriterInput& input, SampleOutput& output, const char* label)
{
    // 1.
    job.group.enter();
    // 2.
    job.queues.push_back(std::make_unique<platform::SerialQueue>(std::string("Mervane.mix.") + label));
    // 3.
    input.requestMediaDataWhenReady(*job.queues.back(), [&input, &output, &group = job.group] {
        while (input.isReadyForMoreMediaData()) {
            std::optional<SampleBuffer> buffer = output.copyNextSampleBuffer();
            if (!buffer || !input.append(*buffer)) {
                input.markAsFinished();
                group.leave();
                return;
            }
        }
    });
}

// Step 12: both pumps, and a future that ends when both have left the group.
QFuture<void> pumpBoth(MixJob& job)
{
    auto bothEnded = std::make_shared<QPromise<void>>();
    bothEnded->start();
    QFuture<void> future = bothEnded->future();
    pump(job, *job.videoInput, *job.videoOutput, "v");
    pump(job, *job.audioInput, *job.audioOutput, "a");
    job.group.notify([bothEnded] { bothEnded->finish(); });
    return future;
}

// Steps 13 and 14, on a pool thread: the index pass reads and writes the whole file.
void finish(MixJob& job)
{
    // 13.
    if (job.reader->status() == CompositionReader::Status::failed) {
        job.writer->cancelWriting();
        failWith(job.reader->error(), "Reading failed");
    }
    // 14.
    job.writer->finishWriting();
    if (job.writer->status() != MixWriter::Status::completed)
        failWith(job.writer->error(), "Mixing failed");
}

} // namespace

QCoro::Task<> mix(QString raw, QString to, QList<Extra> extras)
{
    // Every lambda, future and task is named before it is awaited: GCC 12
    // destroys such temporaries inside a co_await expression twice.
    auto job = std::make_shared<MixJob>();
    // Steps 1 to 11 open files and write the header: off the main thread.
    auto prepareJob = [job, raw, to, extras] { return prepare(*job, raw, to, extras); };
    auto preparing = platform::inBackground(prepareJob);
    if (co_await preparing)
        co_return; // copied
    // 12.
    QFuture<void> bothPumpsEnded = pumpBoth(*job);
    co_await bothPumpsEnded;
    // 13 and 14 end with the index pass over the whole file: off the main thread too.
    auto finishJob = [job] { finish(*job); };
    auto finishing = platform::inBackground(finishJob);
    co_await finishing;
}

} // namespace Mixer
