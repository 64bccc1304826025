#include "audio/Mixer.h"

#include "platform/core/Background.h"
#include "platform/core/DispatchGroup.h"
#include "platform/core/PlatformError.h"
#include "platform/core/RecError.h"
#include "platform/core/SerialQueue.h"
#include "platform/media/Composition.h"
#include "platform/media/CompositionReader.h"
#include "platform/media/MixWriter.h"
#include "platform/media/MovieAsset.h"

#include <QCoreApplication>
#include <QFile>
#include <QPromise>

#include <qcoro/qcorofuture.h>

#include <optional>

namespace Mixer {

namespace {

using namespace platform::media;

// The mix: 48 kHz stereo 32-bit float, summed at unity gain and limited under
// full scale as the live sum is; encoded to AAC.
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
    throw RecError(QCoreApplication::translate("Mixer", message));
}

// Places one announcement on a track of its own, at its time in the raw movie.
void placeAnnouncement(Composition& composition, const Extra& extra, const MediaTime& rawDuration)
{
    // A missing or unreadable file fails the whole mix.
    const MovieAsset announcement(extra.url);
    const std::vector<AssetTrack> tracks = announcement.tracks(MediaType::audio);
    if (tracks.empty())
        return;
    // A time before zero starts at zero.
    const MediaTime start = MediaTime::fromSeconds(extra.at > 0 ? extra.at : 0.0, kAnnouncementTimescale);
    // An announcement that would start after the end is left out.
    if (start >= rawDuration)
        return;
    // Never past the end of the raw movie.
    const MediaTime length = min(announcement.duration(), rawDuration - start);
    // A track of its own, so overlapping announcements are summed too.
    CompositionTrack* track = composition.addMutableTrack(MediaType::audio);
    if (!track)
        return;
    composition.insertTimeRange(*track, MediaTime{}, length, tracks.front(), start);
}

// Opens the raw movie, builds the composition and starts reading and writing;
// on a pool thread. True when the plain copy finished the job.
bool prepare(MixJob& job, const QString& raw, const QString& to, const QList<Extra>& extras)
{
    job.asset.emplace(raw);
    const std::vector<AssetTrack> videoTracks = job.asset->tracks(MediaType::video);
    const std::vector<AssetTrack> audioTracks = job.asset->tracks(MediaType::audio);
    // A failure shows when the new file cannot take its place.
    QFile::remove(to);
    if (videoTracks.empty())
        throw RecError(QCoreApplication::translate("Mixer", "The recording has no video"));
    // Nothing to mix: a plain copy.
    if (audioTracks.size() <= 1 && extras.isEmpty()) {
        QFile source(raw);
        if (!source.copy(to))
            throw platform::PlatformError(source.errorString());
        return true;
    }
    const std::shared_ptr<const TrackFormat> videoHint = job.asset->formatDescription(videoTracks.front());
    if (!videoHint)
        throw RecError(QCoreApplication::translate("Mixer", "Could not write the mixed file"));
    const MediaTime duration = job.asset->duration();
    // The video passes through unchanged.
    CompositionTrack* video = job.composition.addMutableTrack(MediaType::video);
    if (!video)
        throw RecError(QCoreApplication::translate("Mixer", "Could not prepare the video"));
    job.composition.insertTimeRange(*video, MediaTime{}, duration, videoTracks.front(), MediaTime{});
    // Every recorded sound track; the reader mixes them into one.
    for (const AssetTrack& source : audioTracks) {
        CompositionTrack* track = job.composition.addMutableTrack(MediaType::audio);
        if (!track)
            continue;
        job.composition.insertTimeRange(*track, MediaTime{}, duration, source, MediaTime{});
    }
    for (const Extra& extra : extras)
        placeAnnouncement(job.composition, extra, duration);
    // The reader hands out the video as it is and the audio already mixed.
    job.reader = std::make_unique<CompositionReader>(job.composition);
    job.videoOutput = job.reader->addTrackOutput(*video);
    job.audioOutput =
        job.reader->addAudioMixOutput(job.composition.tracksWithMediaType(MediaType::audio), kMixSampleRate);
    // The mixed sound is encoded as AAC; the index goes to the front of the file.
    job.writer = std::make_unique<MixWriter>(to);
    job.writer->setShouldOptimizeForNetworkUse(true);
    job.videoInput = job.writer->addPassThroughInput(videoHint);
    job.audioInput = job.writer->addAacInput(kMixSampleRate, kMixChannels, kAacBitRate);
    // The session starts at time zero: samples keep the raw movie's times.
    job.reader->startReading();
    job.writer->startWriting();
    return false;
}

// Copies buffers from one output to one input on a queue of its own, while the
// input is ready; leaves the group once, at the end or at the first refusal.
void pump(MixJob& job, MixWriterInput& input, SampleOutput& output, const char* label)
{
    job.group.enter();
    job.queues.push_back(std::make_unique<platform::SerialQueue>(std::string("Mervane.mix.") + label));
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

// Both pumps, and a future that ends when both have left the group.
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

// Ends the writing, or cancels it when reading failed. On a pool thread: the
// index pass reads and writes the whole file.
void finish(MixJob& job)
{
    if (job.reader->status() == CompositionReader::Status::failed) {
        job.writer->cancelWriting();
        failWith(job.reader->error(), QT_TRANSLATE_NOOP("Mixer", "Reading failed"));
    }
    job.writer->finishWriting();
}

} // namespace

QCoro::Task<> mix(QString raw, QString to, QList<Extra> extras)
{
    // Every lambda, future and task is named before it is awaited: GCC 12
    // destroys such temporaries inside a co_await expression twice.
    auto job = std::make_shared<MixJob>();
    // Opening the files and writing the header: off the main thread.
    auto prepareJob = [job, raw, to, extras] { return prepare(*job, raw, to, extras); };
    auto preparing = platform::inBackground(prepareJob);
    if (co_await preparing)
        co_return; // copied
    // The pumps run on queues of their own; the main thread only waits.
    QFuture<void> bothPumpsEnded = pumpBoth(*job);
    co_await bothPumpsEnded;
    // Finishing ends with the index pass over the whole file: off the main thread too.
    auto finishJob = [job] { finish(*job); };
    auto finishing = platform::inBackground(finishJob);
    co_await finishing;
}

} // namespace Mixer
