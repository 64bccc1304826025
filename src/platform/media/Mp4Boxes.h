#pragma once

#include <QByteArray>
#include <QFile>

#include <cstdint>
#include <optional>
#include <vector>

// Reading and writing the boxes MP4 files are made of: a 32-bit big-endian
// length (1: a 64-bit one follows the type; 0: to the end), a four-letter
// type, then the payload. Any thread.
namespace platform::media::mp4 {

// A box inside a byte array: offsets are into that array.
struct Box {
    QByteArray type;
    qint64 offset = 0;
    qint64 size = 0;
    qint64 headerBytes = 8;

    qint64 payload() const { return offset + headerBytes; }
    qint64 end() const { return offset + size; }
};

// A top-level box of a file: offsets are into the file.
struct FileBox {
    QByteArray type;
    qint64 offset = 0;
    qint64 size = 0;
};

// Four printable characters, as every box type is.
bool isBoxType(const QByteArray& type);

uint32_t readU32(const QByteArray& bytes, qint64 at);
uint64_t readU64(const QByteArray& bytes, qint64 at);
void appendU32(QByteArray& out, uint32_t value);
void appendU64(QByteArray& out, uint64_t value);

// The array as one box (it must begin with a box header).
Box whole(const QByteArray& bytes);
// The boxes inside `parent`'s payload, up to the first that does not fit.
std::vector<Box> children(const QByteArray& bytes, const Box& parent);
std::optional<Box> child(const QByteArray& bytes, const Box& parent, const char* type);
QByteArray bytesOf(const QByteArray& bytes, const Box& box);

// A header for a box of `size` bytes in all, 64-bit when it must be.
QByteArray boxHeader(const char* type, qint64 size);
QByteArray box(const char* type, const QByteArray& payload);

// Whether a file may still grow: a box of size 0 runs to the end of a
// complete file, but in one still being written its end is not known yet.
enum class Growth { complete, stillWritten };

// A walk over a file's top-level boxes from a place where a box must begin.
struct TopLevelWalk {
    enum class End {
        fileEnd,  // the last box ends where the file does
        cutShort, // the file ends inside a box, or inside a box's header
        notABox,  // the bytes at endOffset are no box header
    };
    std::vector<FileBox> boxes; // the complete ones, in order
    End end = End::fileEnd;
    qint64 endOffset = 0;       // where the walk stopped: the end of the last complete box
    std::optional<FileBox> cut; // the box the file ends in, when its header is whole
};
TopLevelWalk walkTopLevelBoxes(QFile& file, qint64 from = 0, Growth growth = Growth::complete);

// The file's complete top-level boxes in order from `from` (where a box must
// begin), up to the first one that is cut short or not a box at all.
std::vector<FileBox> topLevelBoxes(QFile& file, qint64 from = 0, Growth growth = Growth::complete);

// The room of zeros at the start of a movie whose index was being put ahead
// of its media when its process died: whole sectors of zeros followed by an
// ftyp box. 0 when the file begins otherwise.
qint64 leadingRoomBytes(QFile& file);

} // namespace platform::media::mp4
