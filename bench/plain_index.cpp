// Gives a fragmented MP4 movie its whole-movie index where it lies, as a live
// take is saved, and prints how long that took.
//
//   plain_index MOVIE

#include "platform/media/MovieIndex.h"

#include <QElapsedTimer>
#include <QString>

#include <cstdio>
#include <exception>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: plain_index MOVIE\n");
        return 2;
    }
    QElapsedTimer clock;
    clock.start();
    try {
        platform::media::MovieIndex::writeInPlace(QString::fromLocal8Bit(argv[1]));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "plain_index: %s\n", e.what());
        return 1;
    }
    std::printf("index written in place in %.3f s\n", double(clock.nsecsElapsed()) / 1e9);
    return 0;
}
