#include "platform/media/MovieIndex.h"
#include "platform/core/PlatformError.h"
#include "support/MovieProbe.h"
#include "support/TestEnvironment.h"

#include <QFile>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

using platform::media::MovieIndex;

namespace {

using testenv::readBytes;

// Every packet of each track in decode order, with its times, size and
// whether it is a keyframe, as FFmpeg's own reader sees them: a movie read
// through its plain index lists exactly what its fragments listed (the order
// of the tracks' packets in the file may differ).
QStringList packets(const QString& path)
{
    const QByteArray csv = movieprobe::run(
        "ffprobe", {"-v", "error", "-show_entries", "packet=stream_index,pts,dts,size,flags", "-of", "csv=p=0", path});
    QStringList lines;
    for (const QByteArray& line : csv.split('\n')) {
        const QList<QByteArray> fields = line.split(',');
        if (fields.size() >= 5)
            lines << QString("%1 %2 %3 %4 %5").arg(fields[0], fields[1], fields[2], fields[3], fields[4].left(1));
    }
    std::stable_sort(lines.begin(), lines.end(),
                     [](const QString& a, const QString& b) { return a.section(' ', 0, 0) < b.section(' ', 0, 0); });
    return lines;
}

// The checksums of one track's decoded frames, in the order they are shown.
QStringList decodedFrames(const QString& path, const char* track)
{
    const QByteArray md5 =
        movieprobe::run("ffmpeg", {"-v", "error", "-i", path, "-map", QString("0:") + track, "-f", "framemd5", "-"});
    QStringList sums;
    for (const QByteArray& line : md5.split('\n'))
        if (!line.startsWith('#') && line.contains(','))
            sums << QString(line.split(',').last().trimmed());
    return sums;
}

class MovieIndexTest : public testing::Test {
protected:
    void SetUp() override
    {
        fragmented = testenv::home() + "/fragmented.mp4";
        movieprobe::makeRawMovie(fragmented, 4.5, {{440, 2}, {880, 1}});
        finished = testenv::home() + "/finished.mp4";
        QFile::remove(finished);
        ASSERT_TRUE(QFile::copy(fragmented, finished));
        ASSERT_EQ(MovieIndex::writeInPlace(finished), MovieIndex::Outcome::written);
        const QByteArray bytes = readBytes(finished);
        indexAt = bytes.lastIndexOf("moov") - 4;
    }

    QString fragmented;
    QString finished;
    qint64 indexAt = 0; // where the plain index begins in the finished movie
};

TEST_F(MovieIndexTest, AFinishedTakeReadsTheSameThroughOnePlainIndex)
{
    EXPECT_EQ(movieprobe::topLevelBoxes(finished), (QStringList{"ftyp", "free", "mdat", "moov"}));
    EXPECT_EQ(packets(finished), packets(fragmented));
    EXPECT_EQ(decodedFrames(finished, "v"), decodedFrames(fragmented, "v"));
    // The encoder's first sound frame only primes the decoder; the plain
    // index's edit list hides it, as in a movie written in one piece, where
    // this FFmpeg's fragment reader still plays it.
    for (const char* track : {"a:0", "a:1"}) {
        const QStringList sound = decodedFrames(fragmented, track);
        EXPECT_EQ(decodedFrames(finished, track), sound.mid(1)) << track;
    }
    for (const movieprobe::Stream& stream : movieprobe::streams(finished))
        EXPECT_NEAR(stream.durationSeconds, 4.5, 0.04) << stream.codecType.toStdString();
    // The media stayed where it was, untouched: only the fragmented index's
    // type and the first fragment's header changed before the plain index.
    const QByteArray before = readBytes(fragmented);
    const QByteArray after = readBytes(finished);
    ASSERT_LE(indexAt, before.size());
    int changedBytes = 0;
    for (qint64 i = 0; i < indexAt; ++i)
        changedBytes += before[i] != after[i];
    EXPECT_LE(changedBytes, 4 + 16);
}

TEST_F(MovieIndexTest, APlainMovieIsLeftAsItIs)
{
    const QByteArray before = readBytes(finished);
    EXPECT_EQ(MovieIndex::writeInPlace(finished), MovieIndex::Outcome::alreadyPlain);
    EXPECT_EQ(readBytes(finished), before);
}

// The states a crash can leave while a movie is being finished, each made
// from the fragmented movie and the finished one; finishing any of them again
// gives the same movie, byte for byte.
struct Interruption {
    const char* name;
    std::function<QByteArray(const QByteArray& fragmented, const QByteArray& finished, qint64 indexAt)> make;
};

void PrintTo(const Interruption& c, std::ostream* os)
{
    *os << c.name;
}

class MovieIndexInterruptedTest : public MovieIndexTest, public testing::WithParamInterface<Interruption> {};

TEST_P(MovieIndexInterruptedTest, FinishingAgainGivesTheSameMovie)
{
    const QString path = testenv::home() + "/interrupted.mp4";
    ASSERT_TRUE(testenv::writeFile(path, GetParam().make(readBytes(fragmented), readBytes(finished), indexAt)));
    EXPECT_EQ(MovieIndex::writeInPlace(path), MovieIndex::Outcome::written);
    EXPECT_EQ(readBytes(path), readBytes(finished));
}

INSTANTIATE_TEST_SUITE_P(Table, MovieIndexInterruptedTest,
                         testing::Values(Interruption{"IndexHalfWritten",
                                                      [](const QByteArray& frag, const QByteArray& fin, qint64 at) {
                                                          return frag.left(at) + fin.mid(at, (fin.size() - at) / 2);
                                                      }},
                                         Interruption{"IndexWrittenMediaNotJoined",
                                                      [](const QByteArray& frag, const QByteArray& fin, qint64 at) {
                                                          return frag.left(at) + fin.mid(at);
                                                      }},
                                         Interruption{"MediaJoinedFragmentedIndexNotBlanked",
                                                      [](const QByteArray&, const QByteArray& fin, qint64) {
                                                          QByteArray bytes = fin;
                                                          const qint64 blanked = bytes.indexOf("free");
                                                          bytes.replace(blanked, 4, "moov");
                                                          return bytes;
                                                      }}),
                         [](const testing::TestParamInfo<Interruption>& info) { return info.param.name; });

// During a take the movie's tables are read while it is written: whatever
// has arrived at each read, a box header or a fragment's media cut anywhere,
// the movie is finished the same as one read whole at the end.
TEST_F(MovieIndexTest, AMovieReadWhileItIsWrittenIsFinishedTheSameAsOneReadAtTheEnd)
{
    const QByteArray whole = readBytes(fragmented);
    const qint64 firstFragment = whole.indexOf("moof") - 4;
    QList<qint64> arrivals{5, firstFragment - 3, firstFragment + 3, firstFragment + 40};
    // Pieces of a prime size fall at ever other places in the fragments.
    for (qint64 at = firstFragment + 1009; at < whole.size(); at += 1009)
        arrivals << at;
    const QString growing = testenv::home() + "/growing.mp4";
    QFile file(growing);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    MovieIndex index(growing);
    qint64 written = 0;
    for (const qint64 arrived : arrivals) {
        ASSERT_EQ(file.write(whole.mid(written, arrived - written)), arrived - written);
        ASSERT_TRUE(file.flush());
        written = arrived;
        ASSERT_NO_THROW(index.readNewFragments()) << "with " << written << " bytes written";
    }
    ASSERT_EQ(file.write(whole.mid(written)), whole.size() - written);
    file.close();

    EXPECT_EQ(index.writeInPlace(), MovieIndex::Outcome::written);
    EXPECT_EQ(readBytes(growing), readBytes(finished));
    EXPECT_EQ(index.writeInPlace(), MovieIndex::Outcome::alreadyPlain);
}

TEST_F(MovieIndexTest, AMovieCutInItsLastFragmentKeepsEveryWholeFragment)
{
    const QString cut = testenv::home() + "/cut.mp4";
    const QByteArray bytes = readBytes(fragmented);
    // Cut inside the last media box, as a process killed while writing leaves it.
    ASSERT_TRUE(testenv::writeFile(cut, bytes.left(bytes.lastIndexOf("mdat") + 500)));
    ASSERT_EQ(MovieIndex::writeInPlace(cut), MovieIndex::Outcome::written);
    EXPECT_EQ(movieprobe::topLevelBoxes(cut), (QStringList{"ftyp", "free", "mdat", "moov"}));
    const double seconds = movieprobe::readableVideoSeconds(cut);
    EXPECT_GT(seconds, 3.0);
    EXPECT_LT(seconds, 4.5);
    // Every packet it keeps is the fragmented movie's own.
    const QStringList whole = packets(fragmented);
    for (const QString& packet : packets(cut))
        EXPECT_TRUE(whole.contains(packet)) << packet.toStdString();
}

TEST_F(MovieIndexTest, WhatIsNoFragmentedMovieIsRefused)
{
    const QString notMovie = testenv::home() + "/notes.mp4";
    ASSERT_TRUE(testenv::writeFile(notMovie, "these are notes, not a movie"));
    EXPECT_THROW(MovieIndex::writeInPlace(notMovie), platform::PlatformError);
    const QString onlyIndex = testenv::home() + "/only-index.mp4";
    const QByteArray bytes = readBytes(fragmented);
    ASSERT_TRUE(testenv::writeFile(onlyIndex, bytes.left(bytes.indexOf("moof") - 4)));
    EXPECT_THROW(MovieIndex::writeInPlace(onlyIndex), platform::PlatformError);
    EXPECT_EQ(readBytes(onlyIndex), bytes.left(bytes.indexOf("moof") - 4));
}

} // namespace
