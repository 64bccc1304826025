/*
 * Turns a take's stamp into movie, tracks and raw file names, and gets the stamp back out of a raw
 * name. Both directions share the constants below, so changing one also changes which files
 * already on the disk are recognised. Free names are looked up, not reserved: another file can
 * appear before the name is used, so RecordingMoves tries again.
 */
#include "recorder/RecordingNames.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>

#include <limits>

namespace {

const char* const kMoviePrefix = "Mervane ";
const char* const kRawPrefix = "Mervane-";
const char* const kRawTail = "-raw";
const char* const kExtension = ".mp4";
const char* const kTracksExtension = ".tracks.mp4";
const char* const kStampPattern = "yyyy-MM-dd 'at' HH.mm.ss";

QString counted(const QString& base, int n)
{
    return n == 1 ? base : base + " " + QString::number(n);
}

// `base`, or `base` + " <n>" with the smallest n from 2 on, whichever `taken`
// refuses first.
template <class Taken> QString firstFree(const QString& base, Taken taken)
{
    for (int n = 1;; ++n)
        if (!taken(counted(base, n)))
            return counted(base, n);
}

// `base` without the count firstFree may have added. A stamp itself never ends
// in a space and digits: its seconds follow a dot.
QString uncounted(const QString& base)
{
    const qsizetype space = base.lastIndexOf(' ');
    bool isNumber = false;
    const int n = space < 0 ? 0 : base.mid(space + 1).toInt(&isNumber);
    // "Mervane 2025-01-31 at 14.05.09 2" loses its " 2"; without the count the last word is
    // "14.05.09", no integer, and the name stays whole. Comparing with the number written back
    // refuses forms counted() never makes, such as "02".
    return isNumber && n >= 2 && base.mid(space + 1) == QString::number(n) ? base.left(space) : base;
}

QString chopped(const QString& name, const QString& tail)
{
    return name.endsWith(tail) ? name.chopped(tail.size()) : name;
}

// A tracks file alone also blocks the name, so that a new movie is not paired with another take's
// tracks.
bool movieTaken(const QString& folder, const QString& base)
{
    return QFileInfo::exists(folder + "/" + base + kExtension) ||
           QFileInfo::exists(folder + "/" + base + kTracksExtension);
}

} // namespace

namespace RecordingNames {

QString freeMovieName(const QString& folder, const QString& stamp)
{
    return firstFree(kMoviePrefix + stamp, [&](const QString& base) { return movieTaken(folder, base); }) + kExtension;
}

QString freeMoviePath(const QString& moviePath)
{
    const QFileInfo info(moviePath);
    const QString folder = info.absolutePath();
    const QString base = chopped(info.fileName(), kExtension);
    if (!movieTaken(folder, base))
        return moviePath;
    // The search starts again from the name without its count: for a taken "X 2.mp4" it tries "X",
    // "X 2", then "X 3", and never makes "X 2 2".
    return folder + "/" + firstFree(uncounted(base), [&](const QString& b) { return movieTaken(folder, b); }) +
           kExtension;
}

QString tracksPath(const QString& moviePath)
{
    return chopped(moviePath, kExtension) + kTracksExtension;
}

QString freeRawName(const QString& folder, const QString& stamp)
{
    const QString base = kRawPrefix + stamp + kRawTail;
    return firstFree(base, [&](const QString& b) { return QFileInfo::exists(folder + "/" + b + kExtension); }) +
           kExtension;
}

std::optional<QString> stampOfRawName(const QString& fileName)
{
    if (!fileName.startsWith(kRawPrefix) || !fileName.endsWith(kExtension))
        return std::nullopt;
    const QString base = uncounted(fileName.chopped(QString(kExtension).size()));
    const qsizetype stampStart = QString(kRawPrefix).size();
    const qsizetype stampSize = base.size() - stampStart - QString(kRawTail).size();
    // In "Mervane-raw.mp4" the prefix and the tail share a hyphen, so both match, but the size is
    // 11 - 8 - 4 = -1.
    if (!base.endsWith(kRawTail) || stampSize <= 0)
        return std::nullopt;
    return base.mid(stampStart, stampSize);
}

QString rawOfTracksName(const QString& fileName)
{
    if (!fileName.endsWith(kTracksExtension))
        return {};
    const QString raw = fileName.chopped(QString(kTracksExtension).size()) + kExtension;
    return stampOfRawName(raw) ? raw : QString();
}

} // namespace RecordingNames

QString RecordingNames::stamp(const QDateTime& when)
{
    // In the user's locale and local time zone: the stamp names files the
    // user reads in the file manager.
    return QLocale::system().toString(when, kStampPattern);
}

std::optional<QString> RecordingNames::newestMovie(const QString& folder)
{
    // Unsorted keeps the directory's own listing order, which breaks ties.
    const QFileInfoList entries =
        QDir(folder).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Unsorted);
    std::optional<QFileInfo> best;
    QDateTime bestDate;
    for (const QFileInfo& entry : entries) {
        // The suffix is only what follows the last dot, so a tracks file has "mp4" too and needs
        // the second test.
        if (entry.suffix() != "mp4" || entry.fileName().endsWith(kTracksExtension))
            continue;
        QDateTime date = entry.lastModified();
        // A file without a readable date counts as far in the past: it loses to dated ones but is
        // still found when alone.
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
