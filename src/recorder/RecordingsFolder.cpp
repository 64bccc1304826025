#include "recorder/Recorder.h"

#include "platform/desktop/Desktop.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>

#include <limits>

namespace {
const char* const kStampPattern = "yyyy-MM-dd 'at' HH.mm.ss";
constexpr qint64 kSecondsPerHour = 3600;
} // namespace

QString Recorder::stamp(const QDateTime& when)
{
    // In the user's locale and local time zone: the stamp names files the
    // user reads in the file manager.
    return QLocale::system().toString(when, kStampPattern);
}

std::optional<QString> Recorder::newestRecording(const QString& folder)
{
    // Unsorted keeps the directory's own listing order, which breaks ties.
    const QFileInfoList entries =
        QDir(folder).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Unsorted);
    std::optional<QFileInfo> best;
    QDateTime bestDate;
    for (const QFileInfo& entry : entries) {
        const QString name = entry.fileName();
        if (entry.suffix() != "mp4" || name.endsWith(".tracks.mp4"))
            continue;
        QDateTime date = entry.lastModified();
        if (!date.isValid())
            date = QDateTime::fromMSecsSinceEpoch(std::numeric_limits<qint64>::min() / 2);
        if (!best || date > bestDate) {
            best = entry;
            bestDate = date;
        }
    }
    if (!best)
        return std::nullopt;
    return best->absoluteFilePath();
}

QString Recorder::format(double seconds)
{
    const auto s = static_cast<qint64>(seconds); // truncates toward zero
    if (s < kSecondsPerHour)
        return QString::asprintf("%lld:%02lld", s / 60, s % 60);
    return QString::asprintf("%lld:%02lld:%02lld", s / kSecondsPerHour, (s / 60) % 60, s % 60);
}

void Recorder::openPrivacy(const QString& anchor)
{
    if (services_.desktop)
        services_.desktop->openPrivacy(anchor);
}

void Recorder::playLast()
{
    if (!lastFile_ || !services_.desktop)
        return;
    // The desktop's default player starts playing a movie it opens, so nothing
    // needs to press Play a second later.
    services_.desktop->open(*lastFile_);
}

void Recorder::revealFolder()
{
    if (!services_.desktop)
        return;
    if (lastFile_)
        services_.desktop->reveal(*lastFile_);
    else
        services_.desktop->open(folder_);
}

QString Recorder::videoPlayerName() const
{
    return services_.desktop ? services_.desktop->defaultApplicationName("video/mp4") : QString();
}

QString Recorder::fileManagerName() const
{
    return services_.desktop ? services_.desktop->defaultApplicationName("inode/directory") : QString();
}
