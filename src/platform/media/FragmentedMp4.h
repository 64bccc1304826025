#pragma once

#include <QString>

namespace platform::media {

// The top-level boxes of an MP4 file as a fragmenting writer leaves it: ftyp,
// moov, then moof+mdat pairs, and, once finished, an index before or after
// them (while it is being put before them, maybe room for it first). A
// process that dies mid-write leaves the last pair cut short, which some
// FFmpeg versions refuse to open at all; what comes before it is sound.
// Reads box headers only, never the media. Any thread.
struct FragmentedMp4 {
    enum class Content {
        noMedia,   // no complete fragment: not one picture can be read
        fragments, // media up to completeBytes
        unknown,   // not an MP4 this writer made, or damaged inside: see problem
    };

    Content content = Content::unknown;
    qint64 fileBytes = 0;
    qint64 completeBytes = 0; // the file through its last complete fragment (or box after it)
    // Zeros ahead of the ftyp: room inserted for the movie's index by a save
    // that was cut short. Only this program's reader can open such a file.
    qint64 roomBytes = 0;
    int fragments = 0;
    QString problem;

    // Walks the file's boxes; a file that cannot be opened is unknown.
    static FragmentedMp4 inspect(const QString& path);

    // True when the file ends in a cut-short box that trim drops.
    bool isCut() const { return content == Content::fragments && completeBytes < fileBytes; }

    // Shortens the file to completeBytes; throws PlatformError.
    void trim(const QString& path) const;
};

} // namespace platform::media
