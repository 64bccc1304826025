#include "recorder/DiskSpaceWatch.h"

#include "capture/CaptureSession.h"
#include "capture/RecError.h"
#include "platform/core/Log.h"
#include "platform/desktop/FreeSpace.h"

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
constexpr int kBitsPerByte = 8;

} // namespace

int64_t DiskSpaceWatch::takeBytesPerSecond(int width, int height)
{
    const int64_t bits =
        CaptureSession::videoBitRate(width, height) + CaptureSession::audioBitRate(2) + CaptureSession::audioBitRate(1);
    return bits / kBitsPerByte;
}

QString DiskSpaceWatch::sizeText(int64_t bytes)
{
    return QLocale::c().formattedDataSize(bytes, 1, QLocale::DataSizeSIFormat);
}

void DiskSpaceWatch::requireRoomToStart(const QStringList& folders, int64_t bytesPerSecond)
{
    const int64_t needed = bytesPerSecond * kRoomToStartSeconds;
    for (const QString& folder : folders) {
        const auto free = platform::freeBytes(folder);
        if (!free || *free >= needed)
            continue;
        throw RecError("Not enough free space in " + folder + ": " + sizeText(*free) + " free, a recording needs " +
                           sizeText(needed) + ". Free some space and try again.",
                       QString("There is not enough free disk space to record."));
    }
}

DiskSpaceWatch::DiskSpaceWatch(QString rawMovie, QString recordingsFolder, int64_t bytesPerSecond,
                               std::function<void(const QString& note)> onNearlyFull, QObject* parent)
    : QObject(parent), rawMovie_(std::move(rawMovie)), temporaryFolder_(QFileInfo(rawMovie_).absolutePath()),
      recordingsFolder_(std::move(recordingsFolder)),
      sharedDisk_(platform::sameFileSystem(temporaryFolder_, recordingsFolder_)),
      marginBytes_(bytesPerSecond * kStopMarginSeconds), onNearlyFull_(std::move(onNearlyFull))
{
    timer_ = new QTimer(this);
    timer_->setInterval(kWatchIntervalMs);
    connect(timer_, &QTimer::timeout, this, &DiskSpaceWatch::check);
    timer_->start();
}

void DiskSpaceWatch::check()
{
    // The movie made at the stop is about as large as the raw movie, and is
    // written into the recordings folder while the raw movie is still there.
    const int64_t movieBytes = std::max<qint64>(0, QFileInfo(rawMovie_).size());
    if (sharedDisk_) {
        enoughRoom(temporaryFolder_, marginBytes_ + movieBytes);
        return;
    }
    if (enoughRoom(temporaryFolder_, marginBytes_))
        enoughRoom(recordingsFolder_, marginBytes_ + movieBytes);
}

bool DiskSpaceWatch::enoughRoom(const QString& folder, int64_t neededBytes)
{
    const auto free = platform::freeBytes(folder);
    if (!free || *free >= neededBytes)
        return true;
    // Once: the take is being stopped.
    timer_->stop();
    Log::write("disk almost full: " + sizeText(*free) + " free in " + folder + ", " + sizeText(neededBytes) +
               " needed");
    if (onNearlyFull_)
        onNearlyFull_("Recording stopped: the disk is almost full (" + sizeText(*free) + " free in " + folder + ").");
    return false;
}
