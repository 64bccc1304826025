// Gives a fragmented MP4 movie its whole-movie index where it lies, as a live
// take is saved, and prints how long that took.
//
//   plain_index [--followed] [--cold] [--at-end] MOVIE
//
// The index goes ahead of the media (room inserted at the file's start) unless
// --at-end is given or the file system cannot insert room.
// --followed: the fragments' tables are read first, untimed, as they are
// during a take; --cold: the file is then dropped from the system's cache, as
// a long take's early fragments are by the time it stops.

#include "platform/media/MovieIndex.h"

#include <QElapsedTimer>
#include <QString>
#include <QStringList>

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <exception>

namespace {

bool dropFromCache(const QString& path)
{
    const int fd = ::open(path.toLocal8Bit().constData(), O_RDONLY);
    if (fd < 0)
        return false;
    const bool dropped = ::fdatasync(fd) == 0 && ::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED) == 0;
    ::close(fd);
    return dropped;
}

} // namespace

int main(int argc, char** argv)
{
    QStringList args;
    for (int i = 1; i < argc; ++i)
        args << QString::fromLocal8Bit(argv[i]);
    const bool followed = args.removeAll("--followed") > 0;
    const bool cold = args.removeAll("--cold") > 0;
    const auto placement = args.removeAll("--at-end") > 0 ? platform::media::MovieIndex::Placement::atEnd
                                                           : platform::media::MovieIndex::Placement::ahead;
    if (args.size() != 1) {
        std::fprintf(stderr, "usage: plain_index [--followed] [--cold] [--at-end] MOVIE\n");
        return 2;
    }
    try {
        platform::media::MovieIndex index(args[0]);
        if (followed)
            index.readNewFragments();
        if (cold && !dropFromCache(args[0])) {
            std::fprintf(stderr, "plain_index: could not drop %s from the cache\n", qPrintable(args[0]));
            return 1;
        }
        QElapsedTimer clock;
        clock.start();
        QString refusal;
        if (index.writeInPlace(placement, &refusal) == platform::media::MovieIndex::Outcome::cannotInsert) {
            std::fprintf(stderr, "plain_index: no room can be inserted into %s: %s\n", qPrintable(args[0]),
                         qPrintable(refusal));
            return 1;
        }
        std::printf("index written %s in place in %.3f s%s%s\n",
                    placement == platform::media::MovieIndex::Placement::ahead ? "ahead of the media" : "after the media",
                    double(clock.nsecsElapsed()) / 1e9, followed ? ", its fragments read before" : "",
                    cold ? ", from a cold cache" : "");
    } catch (const std::exception& e) {
        std::fprintf(stderr, "plain_index: %s\n", e.what());
        return 1;
    }
    return 0;
}
