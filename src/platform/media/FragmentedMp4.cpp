#include "platform/media/FragmentedMp4.h"

#include "platform/core/PlatformError.h"
#include "platform/media/Mp4Boxes.h"

#include <QFile>

#include <vector>

namespace platform::media {

namespace {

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

// A moof counts once its mdat is complete; what follows a moof without one
// is not part of a complete fragment.
void countFragments(FragmentedMp4& layout, const std::vector<mp4::FileBox>& boxes)
{
    bool sawIndex = false;      // moov
    bool sawPlainMedia = false; // an mdat of an unfragmented file
    bool fragmentOpen = false;  // a moof still waiting for its mdat
    for (const mp4::FileBox& box : boxes) {
        const qint64 end = box.offset + box.size;
        if (box.type == "moof") {
            fragmentOpen = true;
        } else if (box.type == "mdat") {
            if (fragmentOpen)
                ++layout.fragments;
            else
                sawPlainMedia = true;
            fragmentOpen = false;
            layout.completeBytes = end;
        } else {
            if (box.type == "moov")
                sawIndex = true;
            if (!fragmentOpen)
                layout.completeBytes = end;
        }
    }
    layout.content = sawIndex && (layout.fragments > 0 || sawPlainMedia) ? FragmentedMp4::Content::fragments
                                                                         : FragmentedMp4::Content::noMedia;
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

    layout.roomBytes = mp4::leadingRoomBytes(file);
    const mp4::TopLevelWalk walk = mp4::walkTopLevelBoxes(file, layout.roomBytes);
    const mp4::FileBox* first = !walk.boxes.empty() ? &walk.boxes.front() : walk.cut ? &*walk.cut : nullptr;
    if (first && first->type != "ftyp") {
        layout.problem = "not an MP4 movie: it does not begin with an ftyp box";
        return layout;
    }
    if (walk.end == mp4::TopLevelWalk::End::notABox && !onlyZerosFrom(file, walk.endOffset)) {
        layout.problem = QString("damaged at byte %1 of %2").arg(walk.endOffset).arg(size);
        return layout;
    }
    countFragments(layout, walk.boxes);
    return layout;
}

void FragmentedMp4::trim(const QString& path) const
{
    QFile file(path);
    if (!file.resize(completeBytes))
        throw PlatformError("Could not shorten " + path + ": " + file.errorString());
}

} // namespace platform::media
