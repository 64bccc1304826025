#include "platform/media/FragmentedMp4.h"

#include "platform/core/PlatformError.h"
#include "platform/media/Mp4Boxes.h"

#include <QFile>

#include <cstdint>

namespace platform::media {

namespace {

constexpr qint64 kBoxHeaderBytes = 8;
constexpr qint64 kLargeBoxHeaderBytes = 16;
constexpr qint64 kZeroScanChunkBytes = 1 << 20;

// A file system that lost power can leave the end of a file as zeros: its
// length was recorded, its last blocks were not. That is a cut, not damage.
bool onlyZerosFrom(QFile& file, qint64 offset)
{
    file.seek(offset);
    while (!file.atEnd()) {
        const QByteArray chunk = file.read(kZeroScanChunkBytes);
        if (chunk.isEmpty())
            return false;
        for (char c : chunk)
            if (c != 0)
                return false;
    }
    return true;
}

} // namespace

FragmentedMp4 FragmentedMp4::inspect(const QString& path)
{
    FragmentedMp4 layout;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        layout.problem = file.errorString();
        return layout;
    }
    const qint64 size = file.size();
    layout.fileBytes = size;

    bool sawIndex = false;      // moov
    bool sawPlainMedia = false; // an mdat of an unfragmented file
    qint64 openFragment = -1;   // offset of a moof still waiting for its mdat
    layout.roomBytes = mp4::leadingRoomBytes(file);
    qint64 pos = layout.roomBytes;
    while (pos + kBoxHeaderBytes <= size) {
        file.seek(pos);
        QByteArray header = file.read(kBoxHeaderBytes);
        const QByteArray type = header.mid(4, 4);
        qint64 length = mp4::readU32(header, 0);
        qint64 headerBytes = kBoxHeaderBytes;
        if (length == 1) { // a 64-bit length follows the type
            if (pos + kLargeBoxHeaderBytes > size)
                break;
            length = qint64(mp4::readU64(file.read(8), 0));
            headerBytes = kLargeBoxHeaderBytes;
        } else if (length == 0) { // the box runs to the end of the file
            length = size - pos;
        }
        if (!mp4::isBoxType(type) || length < headerBytes) {
            if (onlyZerosFrom(file, pos))
                break;
            layout.problem = QString("damaged at byte %1 of %2").arg(pos).arg(size);
            return layout;
        }
        if (pos == layout.roomBytes && type != "ftyp") {
            layout.problem = "not an MP4 movie: it does not begin with an ftyp box";
            return layout;
        }
        const qint64 end = pos + length;
        if (end > size)
            break; // cut short
        if (type == "moof") {
            openFragment = pos;
        } else if (type == "mdat") {
            if (openFragment >= 0)
                ++layout.fragments;
            else
                sawPlainMedia = true;
            openFragment = -1;
            layout.completeBytes = end;
        } else {
            if (type == "moov")
                sawIndex = true;
            if (openFragment < 0)
                layout.completeBytes = end;
        }
        pos = end;
    }
    layout.content = sawIndex && (layout.fragments > 0 || sawPlainMedia) ? Content::fragments : Content::noMedia;
    return layout;
}

void FragmentedMp4::trim(const QString& path) const
{
    QFile file(path);
    if (!file.resize(completeBytes))
        throw PlatformError("Could not shorten " + path + ": " + file.errorString());
}

} // namespace platform::media
