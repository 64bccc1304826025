#pragma once

#include "platform/media/FfmpegHandles.h"

#include <QString>

#include <functional>
#include <mutex>
#include <optional>
#include <set>

namespace platform::media {

// The MP4 file of a movie writer, written as fragmented MP4 so that the file
// on disk plays up to its last fragment if the process dies mid-take.
// Streams are added on the writer's caller thread before open(); write() is
// called from every input's worker thread and serialises them.
class MovieMuxer {
public:
    // Throws PlatformError when the MP4 muxer cannot be made for `path`.
    explicit MovieMuxer(QString path);
    ~MovieMuxer();

    MovieMuxer(const MovieMuxer&) = delete;
    MovieMuxer& operator=(const MovieMuxer&) = delete;

    // A track for an opened encoder; gives its stream index.
    int addStream(const AVCodecContext* encoder, const QString& handlerName, bool isDefault);

    // Told the first failure's text, on the thread that met it, with the
    // muxer's lock held: it may only hand the text on. Set before open().
    void setOnFailure(std::function<void(const QString& text)> onFailure) { onFailure_ = std::move(onFailure); }

    // Creates the file and writes its header; throws PlatformError.
    void open();

    // Writes one packet whose times are in `timeBase`. Thread-safe. False once
    // the file has failed (the first failure is kept in error()).
    bool write(AVPacket* packet, int streamIndex, AVRational timeBase);

    // Writes the index and closes the file; false (and error()) when that fails.
    bool finish();

    // Closes the file where it stands and deletes it.
    void discard();

    // For a process ending through exit(): writes the fragment in memory,
    // flushes it to the file and takes no more packets. Thread-safe.
    void cutForExit();

    QString error() const;

private:
    // With mutex_ held:
    void failWith(const QString& text);
    void flushFragmentIfDue();
    bool writeNow(AVPacket* packet, AVStream* stream);
    // Writes the picture held back, lasting until `nextDts` (none: the nominal length).
    bool writeHeldPicture(std::optional<int64_t> nextDts);

    const QString path_;
    mutable std::mutex mutex_;
    OutputFormatPtr context_;
    bool open_ = false;
    // A picture lasts until the next one: each is held back until then.
    PacketPtr heldPicture_;
    AVRational pictureLength_{0, 1}; // of the picture track, from its encoder's rate; set before open()
    std::set<int> tracksWritten_; // streams that have a packet in the file
    bool videoWritten_ = false;
    double latestSeconds_ = 0;    // latest packet time of any track
    double lastFlushSeconds_ = 0; // media time of the last fragment cut
    QString error_;
    std::function<void(const QString&)> onFailure_;
};

} // namespace platform::media
