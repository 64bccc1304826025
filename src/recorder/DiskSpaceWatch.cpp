#include "recorder/DiskSpaceWatch.h"

#include "capture/CaptureSession.h"
#include "platform/core/RecError.h"
#include "platform/core/Log.h"
#include "platform/desktop/FreeSpace.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLocale>
#include <QTimer>

#include <algorithm>

namespace {

// A take does not start without room for this much of it in each folder; the
// bit rates are ceilings, so a real minute usually takes less.
constexpr int64_t kRoomToStartSeconds = 60;
// A take stops while this much of it still fits: enough for the encoders'
// delay, the last fragment and the index, and for a second of the watch's
// interval at full rate, with room to spare for the other programs.
constexpr int64_t kStopMarginSeconds = 10;
constexpr int kWatchIntervalMs = 1000;
constexpr int64_t kMsPerSecond = 1000;
// The whole-movie index written into a file at the stop: a few bytes for
// each picture and sound frame, well under this for every second of a take.
constexpr int64_t kIndexBytesPerSecond = 1500;
constexpr int kBitsPerByte = 8;

} // namespace

int64_t DiskSpaceWatch::takeBytesPerSecond(const platform::media::PictureFormat& format)
{
    const int64_t bits = format.averageBitRate() + CaptureSession::audioBitRate(2) + CaptureSession::audioBitRate(1);
    return bits / kBitsPerByte;
}

QString DiskSpaceWatch::sizeText(int64_t bytes)
{
    return QLocale::c().formattedDataSize(bytes, 1, QLocale::DataSizeSIFormat);
}

QString DiskSpaceWatch::shownSize(int64_t bytes)
{
    return QLocale().formattedDataSize(bytes, 1, QLocale::DataSizeSIFormat);
}

void DiskSpaceWatch::requireRoomToStart(const QStringList& folders, int64_t bytesPerSecond)
{
    const int64_t needed = bytesPerSecond * kRoomToStartSeconds;
    for (const QString& folder : folders) {
        const auto free = platform::freeBytes(folder);
        if (!free || *free >= needed)
            continue;
        throw RecError(QCoreApplication::translate("DiskSpaceWatch", "Not enough free space in %1: %2 free, a "
                                                                     "recording needs %3. Free some space and try again.")
                           .arg(folder, shownSize(*free), shownSize(needed)),
                       platform::Phrase{QT_TRANSLATE_NOOP("Spoken", "There is not enough free disk space to record.")});
    }
}

DiskSpaceWatch::Decision DiskSpaceWatch::decide(const Look& look, int64_t marginBytes)
{
    // On one disk the movie and its tracks are renamed into the recordings
    // folder: only a mix made after the take needs room for another movie.
    // Across disks the recordings folder takes a copy of what is kept.
    Decision d;
    const int64_t temporaryNeeds =
        marginBytes + look.indexBytes + (look.sharedDisk && look.movieSavedByCopy ? look.movieBytes : 0);
    const int64_t recordingsNeeds =
        marginBytes + look.indexBytes + look.movieBytes + (look.tracksWanted ? look.tracksBytes : 0);
    if (look.temporaryFree && *look.temporaryFree < temporaryNeeds) {
        d = {Verdict::stop, true, *look.temporaryFree, temporaryNeeds};
        // Tracks no one asked for are the first to go; they free their room.
        if (look.tracksDroppable && !look.tracksWanted)
            d.verdict = Verdict::dropTracks;
    } else if (!look.sharedDisk && look.recordingsFree && *look.recordingsFree < recordingsNeeds) {
        d = {Verdict::stop, false, *look.recordingsFree, recordingsNeeds};
    }
    return d;
}

DiskSpaceWatch::DiskSpaceWatch(std::shared_ptr<CaptureSession> session, QString recordingsFolder, bool movieSavedByCopy,
                               Actions actions, QObject* parent)
    : QObject(parent), session_(std::move(session)), temporaryFolder_(QFileInfo(session_->url()).absolutePath()),
      recordingsFolder_(std::move(recordingsFolder)),
      sharedDisk_(platform::sameFileSystem(temporaryFolder_, recordingsFolder_)), movieSavedByCopy_(movieSavedByCopy),
      marginBytes_(takeBytesPerSecond(session_->format()) * kStopMarginSeconds),
      actions_(std::move(actions))
{
    takeClock_.start();
    timer_ = new QTimer(this);
    timer_->setInterval(kWatchIntervalMs);
    connect(timer_, &QTimer::timeout, this, &DiskSpaceWatch::check);
    timer_->start();
}

DiskSpaceWatch::Look DiskSpaceWatch::look() const
{
    Look l;
    l.sharedDisk = sharedDisk_;
    l.movieSavedByCopy = movieSavedByCopy_;
    l.temporaryFree = platform::freeBytes(temporaryFolder_);
    if (!sharedDisk_)
        l.recordingsFree = platform::freeBytes(recordingsFolder_);
    l.movieBytes = std::max<qint64>(0, QFileInfo(session_->url()).size());
    l.tracksWanted = actions_.tracksWanted && actions_.tracksWanted();
    // A raw take becomes the tracks file itself; a movie written live has
    // them in a file of its own.
    const std::optional<QString> tracks = session_->tracksFile();
    l.tracksDroppable = tracks.has_value();
    l.tracksBytes =
        tracks ? std::max<qint64>(0, QFileInfo(*tracks).size()) : (session_->output().liveMix ? 0 : l.movieBytes);
    const int64_t files = tracks ? 2 : 1;
    l.indexBytes = files * kIndexBytesPerSecond * (takeClock_.elapsed() / kMsPerSecond + 1);
    return l;
}

void DiskSpaceWatch::check()
{
    const Decision d = decide(look(), marginBytes_);
    const QString folder = d.inTemporaryFolder ? temporaryFolder_ : recordingsFolder_;
    switch (d.verdict) {
    case Verdict::enough:
        return;
    case Verdict::dropTracks:
        Log::write("disk almost full: " + sizeText(d.freeBytes) + " free in " + folder + ", " +
                   sizeText(d.neededBytes) + " needed; the separate tracks, not to be kept, are dropped");
        session_->dropTracks();
        emit tracksDropped();
        return;
    case Verdict::stop:
        break;
    }
    // Once: the take is being stopped.
    timer_->stop();
    Log::write("disk almost full: " + sizeText(d.freeBytes) + " free in " + folder + ", " + sizeText(d.neededBytes) +
               " needed");
    if (actions_.onNearlyFull)
        actions_.onNearlyFull(
            QCoreApplication::translate("DiskSpaceWatch", "Recording stopped: the disk is almost full (%1 free in %2).")
                .arg(shownSize(d.freeBytes), folder));
}
