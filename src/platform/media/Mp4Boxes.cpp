/*
 * Reads and builds MP4 boxes held in byte arrays, and walks a file's top-level boxes by reading
 * their headers and seeking past the payloads. Both walks stop at the first box with an
 * unprintable type, a length shorter than its header or an end beyond its container, since the
 * next box can only be found from a good length. A Box found in an array keeps offsets into that
 * whole array, so it can be the parent of the next search there.
 */
#include "platform/media/Mp4Boxes.h"

#include <limits>

namespace platform::media::mp4 {

namespace {

constexpr qint64 kHeaderBytes = 8;
constexpr qint64 kLargeHeaderBytes = 16;
// Room is inserted in whole file system blocks, each a number of sectors.
constexpr qint64 kSectorBytes = 512;
constexpr qint64 kRoomScanChunkBytes = 1 << 20;

} // namespace

bool isBoxType(const QByteArray& type)
{
    if (type.size() != 4)
        return false;
    for (char c : type)
        if (c < 0x20 || c > 0x7e)
            return false;
    return true;
}

// The caller makes sure that four bytes are there. quint8 keeps a byte of 0x80 or more from
// sign-extending over the higher ones; 00 00 01 10 gives 272.
uint32_t readU32(const QByteArray& bytes, qint64 at)
{
    uint32_t value = 0;
    for (int i = 0; i < 4; ++i)
        value = (value << 8) | quint8(bytes[at + i]);
    return value;
}

uint64_t readU64(const QByteArray& bytes, qint64 at)
{
    return (uint64_t(readU32(bytes, at)) << 32) | readU32(bytes, at + 4);
}

void appendU32(QByteArray& out, uint32_t value)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out.append(char((value >> shift) & 0xff));
}

void appendU64(QByteArray& out, uint64_t value)
{
    appendU32(out, uint32_t(value >> 32));
    appendU32(out, uint32_t(value));
}

// The size is the array's own, not the length field, which is read just for the 1 that marks a
// 16-byte header.
Box whole(const QByteArray& bytes)
{
    Box b;
    b.type = bytes.mid(4, 4);
    b.size = bytes.size();
    b.headerBytes = readU32(bytes, 0) == 1 ? kLargeHeaderBytes : kHeaderBytes;
    return b;
}

std::vector<Box> children(const QByteArray& bytes, const Box& parent)
{
    std::vector<Box> boxes;
    qint64 at = parent.payload();
    while (at + kHeaderBytes <= parent.end()) {
        Box b;
        b.offset = at;
        b.type = bytes.mid(at + 4, 4);
        b.size = readU32(bytes, at);
        // When the 16-byte header does not fit, the size stays 1 and the length check below ends
        // the loop.
        if (b.size == 1 && at + kLargeHeaderBytes <= parent.end()) {
            b.size = qint64(readU64(bytes, at + 8));
            b.headerBytes = kLargeHeaderBytes;
        } else if (b.size == 0) {
            b.size = parent.end() - at;
        }
        // The minimum length also makes each round move forward. In a payload of 40 bytes, lengths
        // 16 and 30 give one box: the second would end at 46.
        if (!isBoxType(b.type) || b.size < b.headerBytes || b.end() > parent.end())
            break;
        boxes.push_back(b);
        at = b.end();
    }
    return boxes;
}

std::optional<Box> child(const QByteArray& bytes, const Box& parent, const char* type)
{
    for (const Box& b : children(bytes, parent))
        if (b.type == type)
            return b;
    return std::nullopt;
}

QByteArray bytesOf(const QByteArray& bytes, const Box& box)
{
    return bytes.mid(box.offset, box.size);
}

QByteArray boxHeader(const char* type, qint64 size)
{
    QByteArray header;
    if (size > std::numeric_limits<uint32_t>::max()) {
        appendU32(header, 1);
        header.append(type, 4);
        appendU64(header, uint64_t(size));
    } else {
        appendU32(header, uint32_t(size));
        header.append(type, 4);
    }
    return header;
}

QByteArray box(const char* type, const QByteArray& payload)
{
    const qint64 small = kHeaderBytes + payload.size();
    // The longer header counts towards the total: a payload of 4294967287 bytes still fits with an
    // 8-byte header, and one byte more makes the box 4294967304 long.
    const qint64 size = small > std::numeric_limits<uint32_t>::max() ? kLargeHeaderBytes + payload.size() : small;
    return boxHeader(type, size) + payload;
}

TopLevelWalk walkTopLevelBoxes(QFile& file, qint64 from, Growth growth)
{
    TopLevelWalk walk;
    const qint64 fileBytes = file.size();
    qint64 at = from;
    // Holds for the early exits that set nothing else, such as a header broken off by the end of
    // the file.
    walk.end = TopLevelWalk::End::cutShort;
    while (at + kHeaderBytes <= fileBytes && file.seek(at)) {
        const QByteArray header = file.read(kLargeHeaderBytes);
        if (header.size() < kHeaderBytes)
            break;
        FileBox b{header.mid(4, 4), at, readU32(header, 0)};
        qint64 headerBytes = kHeaderBytes;
        if (b.size == 1) {
            if (header.size() < kLargeHeaderBytes)
                break;
            b.size = qint64(readU64(header, 8));
            headerBytes = kLargeHeaderBytes;
        } else if (b.size == 0) {
            if (growth == Growth::stillWritten)
                break;
            b.size = fileBytes - at;
        }
        if (!isBoxType(b.type) || b.size < headerBytes) {
            walk.end = TopLevelWalk::End::notABox;
            break;
        }
        // In a 100-byte file with lengths 24 and 200, the first box is kept, the second becomes
        // cut and endOffset stays 24.
        if (at + b.size > fileBytes) {
            walk.cut = b;
            break;
        }
        walk.boxes.push_back(b);
        at += b.size;
    }
    // Also true when the walk starts at the file's end: no boxes, yet not cut short.
    if (at == fileBytes)
        walk.end = TopLevelWalk::End::fileEnd;
    walk.endOffset = at;
    return walk;
}

std::vector<FileBox> topLevelBoxes(QFile& file, qint64 from, Growth growth)
{
    return walkTopLevelBoxes(file, from, growth).boxes;
}

qint64 leadingRoomBytes(QFile& file)
{
    if (!file.seek(0))
        return 0;
    qint64 zeros = 0;
    for (;;) {
        const QByteArray chunk = file.read(kRoomScanChunkBytes);
        if (chunk.isEmpty())
            return 0; // nothing but zeros: no movie after the room
        qsizetype i = 0;
        while (i < chunk.size() && chunk[i] == 0)
            ++i;
        zeros += i;
        if (i < chunk.size())
            break;
    }
    // The ftyp's own length begins with zero bytes too.
    const qint64 room = zeros - zeros % kSectorBytes;
    // With 4096 bytes of room and an ftyp 32 bytes long (00 00 00 20), 4099 zeros are counted and
    // the remainder of 3 is taken off.
    if (room == 0 || !file.seek(room))
        return 0;
    const QByteArray header = file.read(kHeaderBytes);
    return header.size() == kHeaderBytes && header.mid(4, 4) == "ftyp" && readU32(header, 0) >= kHeaderBytes ? room : 0;
}

} // namespace platform::media::mp4
