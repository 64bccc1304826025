#include "platform/media/MovieIndex.h"
#include "integration/MountedFileSystem.h"
#include "platform/core/PlatformError.h"
#include "platform/media/FragmentedMp4.h"
#include "support/MovieProbe.h"
#include "support/TestEnvironment.h"

#include <QFile>
#include <QFileInfo>
#include <QImage>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>

using platform::media::MovieIndex;
using Placement = platform::media::MovieIndex::Placement;

namespace platform::media {
// Test lists show a placement by its name.
static void PrintTo(MovieIndex::Placement placement, std::ostream* os)
{
    *os << (placement == MovieIndex::Placement::ahead ? "ahead" : "atEnd");
}
} // namespace platform::media

namespace {

using testenv::readBytes;
using namespace std::chrono_literals;

constexpr int kDiskMegabytes = 64;
// Room is inserted in blocks of this size on the ext4 image.
constexpr qint64 kBlockBytes = 4096;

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

enum class Shown {
    all,      // every frame the reader plays
    fromZero, // those it plays at or after time zero of the file's time line
};

// The checksums of one track's decoded frames, in the order they are shown.
QStringList decodedFrames(const QString& path, const char* track, Shown shown = Shown::all)
{
    // With its times kept as the file gives them, a frame before zero shows as such.
    const QByteArray md5 = movieprobe::run(
        "ffmpeg", {"-v", "error", "-copyts", "-i", path, "-map", QString("0:") + track, "-f", "framemd5", "-"});
    QStringList sums;
    for (const QByteArray& line : md5.split('\n')) {
        const QList<QByteArray> fields = line.split(',');
        if (line.startsWith('#') || fields.size() < 6)
            continue;
        if (shown == Shown::fromZero && fields[2].trimmed().toLongLong() < 0)
            continue;
        sums << QString(fields.last().trimmed());
    }
    return sums;
}

// The index ahead needs a file system that can insert room (an ext4 image);
// one that cannot (tmpfs) shows what happens then. Both are mounted once for
// all the tests here.
std::unique_ptr<MountedFileSystem> ext4;
std::unique_ptr<MountedFileSystem> tmpfs;

QByteArray withU32(QByteArray bytes, qint64 at, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes[at + i] = char((value >> (24 - 8 * i)) & 0xff);
    return bytes;
}

QString placementName(Placement placement)
{
    return placement == Placement::ahead ? "ahead" : "atEnd";
}

class MovieIndexTest : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        ext4 = std::make_unique<MountedFileSystem>(MountedFileSystem::Kind::ext4Image, testenv::home() + "/ext4",
                                                   kDiskMegabytes);
        tmpfs = std::make_unique<MountedFileSystem>(MountedFileSystem::Kind::tmpfs, testenv::home() + "/tmpfs",
                                                    kDiskMegabytes);
    }
    static void TearDownTestSuite()
    {
        ext4.reset();
        tmpfs.reset();
    }

    void SetUp() override
    {
        fragmented = testenv::home() + "/fragmented.mp4";
        movieprobe::makeRawMovie(fragmented, 4.5, {{440, 2}, {880, 1}});
        finished = testenv::home() + "/finished.mp4";
        QFile::remove(finished);
        ASSERT_TRUE(QFile::copy(fragmented, finished));
        ASSERT_EQ(MovieIndex::writeInPlace(finished, Placement::atEnd), MovieIndex::Outcome::written);
        const QByteArray bytes = readBytes(finished);
        indexAt = bytes.lastIndexOf("moov") - 4;
        if (!ext4->mounted())
            return;
        ahead = ext4->folder() + "/ahead.mp4";
        QFile::remove(ahead);
        ASSERT_TRUE(QFile::copy(fragmented, ahead));
        ASSERT_EQ(MovieIndex::writeInPlace(ahead, Placement::ahead), MovieIndex::Outcome::written);
    }

    // Where a movie finished with this placement is made.
    QString folderFor(Placement placement) const
    {
        return placement == Placement::ahead ? ext4->folder() : testenv::home();
    }

    // The movie finished with this placement from `fragmented`.
    QString finishedWith(Placement placement) const { return placement == Placement::ahead ? ahead : finished; }

    QString fragmented;
    QString finished;   // its index after the media
    QString ahead;      // its index ahead of the media, on ext4; empty without it
    qint64 indexAt = 0; // where the plain index begins in `finished`
};

#define EXT4_OR_SKIP()                                                                                                 \
    if (!ext4->mounted())                                                                                              \
    GTEST_SKIP() << ext4->reason().toStdString()

class MovieIndexPlacementTest : public MovieIndexTest, public testing::WithParamInterface<Placement> {
protected:
    void SetUp() override
    {
        if (GetParam() == Placement::ahead && !ext4->mounted())
            GTEST_SKIP() << ext4->reason().toStdString();
        MovieIndexTest::SetUp();
    }
};

INSTANTIATE_TEST_SUITE_P(Placements, MovieIndexPlacementTest, testing::Values(Placement::ahead, Placement::atEnd),
                         [](const auto& info) { return placementName(info.param).toStdString(); });

TEST_P(MovieIndexPlacementTest, AFinishedTakeReadsTheSameThroughOnePlainIndex)
{
    const QString movie = finishedWith(GetParam());
    const QStringList boxes = GetParam() == Placement::ahead ? QStringList{"ftyp", "moov", "free", "mdat"}
                                                             : QStringList{"ftyp", "free", "mdat", "moov"};
    EXPECT_EQ(movieprobe::topLevelBoxes(movie), boxes);
    EXPECT_EQ(packets(movie), packets(fragmented));
    EXPECT_EQ(decodedFrames(movie, "v"), decodedFrames(fragmented, "v"));
    // The encoder's first sound frame only primes the decoder and lies before
    // zero; the plain index's edit list hides it, as in a movie written in one
    // piece. FFmpeg 5 still plays it from the fragments, FFmpeg 7 does not: the
    // fragments are heard from zero on.
    for (const char* track : {"a:0", "a:1"}) {
        const QStringList sound = decodedFrames(movie, track);
        EXPECT_EQ(sound, decodedFrames(fragmented, track, Shown::fromZero)) << track;
        EXPECT_EQ(decodedFrames(movie, track, Shown::fromZero), sound) << track << ": played before zero";
        EXPECT_FALSE(sound.isEmpty()) << track;
    }
    for (const movieprobe::Stream& stream : movieprobe::streams(movie))
        EXPECT_NEAR(stream.durationSeconds, 4.5, 0.04) << stream.codecType.toStdString();
    // Seeking lands on a picture.
    EXPECT_FALSE(movieprobe::picture(movie, 3.2).isNull());
}

// The media stays where it was, untouched: after the index it does not move
// at all, and ahead of it it moves by whole blocks, which the file system
// inserts without copying a byte.
TEST_P(MovieIndexPlacementTest, TheMediaIsNotRewritten)
{
    const QByteArray before = readBytes(fragmented);
    const QByteArray after = readBytes(finishedWith(GetParam()));
    const qint64 firstFragment = before.indexOf("moof") - 4;
    if (GetParam() == Placement::atEnd) {
        ASSERT_LE(indexAt, before.size());
        int changedBytes = 0;
        for (qint64 i = 0; i < indexAt; ++i)
            changedBytes += before[i] != after[i];
        EXPECT_LE(changedBytes, 4 + 16);
        return;
    }
    const qint64 room = after.indexOf("mdat") - 4 - firstFragment;
    EXPECT_EQ(room % kBlockBytes, 0);
    // Past the first fragment's header, which now heads the one media box.
    const qint64 lastMedia = before.lastIndexOf("mdat") - 4;
    const qint64 mediaEnd = lastMedia + platform::media::mp4::readU32(before, lastMedia);
    const qint64 from = firstFragment + 16;
    EXPECT_EQ(after.size(), room + mediaEnd);
    EXPECT_TRUE(after.mid(room + from) == before.mid(from, mediaEnd - from));
    // A short take carries no reserved room: beyond the bytes the index takes
    // either way, at most the rest of one block and the ftyp again.
    EXPECT_LT(after.size() - readBytes(finished).size(), kBlockBytes + 64);
}

TEST_P(MovieIndexPlacementTest, APlainMovieIsLeftAsItIs)
{
    const QString movie = finishedWith(GetParam());
    const QByteArray before = readBytes(movie);
    EXPECT_EQ(MovieIndex::writeInPlace(movie, GetParam()), MovieIndex::Outcome::alreadyPlain);
    EXPECT_EQ(readBytes(movie), before);
}

// The states a crash can leave while a movie is being finished, each made
// from the fragmented movie and the finished ones; finishing any of them
// again gives the same movie, byte for byte, and once the index is written,
// whatever placement is asked.
struct Movies {
    QByteArray fragmented;
    QByteArray finished; // index after the media
    qint64 indexAt;      // where that index begins
    QByteArray ahead;    // index ahead of the media
    qint64 room;         // what was inserted ahead
    qint64 freeAt;       // where the free box after the index ahead begins
};

struct Interruption {
    const char* name;
    Placement placement; // of the finishing that was interrupted
    bool begun;          // recognisable as such, so finished that way whatever is asked
    std::function<QByteArray(const Movies&)> make;
};

void PrintTo(const Interruption& c, std::ostream* os)
{
    *os << c.name;
}

class MovieIndexInterruptedTest : public MovieIndexTest, public testing::WithParamInterface<Interruption> {};

TEST_P(MovieIndexInterruptedTest, FinishingAgainGivesTheSameMovie)
{
    const bool isAhead = GetParam().placement == Placement::ahead;
    if (isAhead && ahead.isEmpty())
        GTEST_SKIP() << ext4->reason().toStdString();
    Movies m{readBytes(fragmented), readBytes(finished), indexAt, {}, 0, 0};
    if (isAhead) {
        m.ahead = readBytes(ahead);
        m.room = m.ahead.indexOf("mdat") - 4 - (m.fragmented.indexOf("moof") - 4);
        m.freeAt = m.ahead.indexOf("free") - 4;
    }
    const QByteArray expected = isAhead ? m.ahead : m.finished;
    const QString path = testenv::home() + "/interrupted.mp4";
    ASSERT_TRUE(testenv::writeFile(path, GetParam().make(m)));
    // The recovery at the next launch reads it as a movie with pictures.
    const platform::media::FragmentedMp4 layout = platform::media::FragmentedMp4::inspect(path);
    EXPECT_EQ(layout.content, platform::media::FragmentedMp4::Content::fragments) << layout.problem.toStdString();
    for (Placement asked : {Placement::atEnd, Placement::ahead}) {
        if (asked != GetParam().placement && !GetParam().begun)
            continue;
        ASSERT_TRUE(testenv::writeFile(path, GetParam().make(m)));
        EXPECT_EQ(MovieIndex::writeInPlace(path, asked), MovieIndex::Outcome::written)
            << placementName(asked).toStdString();
        EXPECT_EQ(readBytes(path), expected) << placementName(asked).toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, MovieIndexInterruptedTest,
    testing::Values(
        Interruption{"IndexHalfWritten", Placement::atEnd, false,
                     [](const Movies& m) {
                         return m.fragmented.left(m.indexAt) +
                                m.finished.mid(m.indexAt, (m.finished.size() - m.indexAt) / 2);
                     }},
        Interruption{"IndexWrittenMediaNotJoined", Placement::atEnd, true,
                     [](const Movies& m) { return m.fragmented.left(m.indexAt) + m.finished.mid(m.indexAt); }},
        Interruption{"MediaJoinedFragmentedIndexNotBlanked", Placement::atEnd, true,
                     [](const Movies& m) {
                         QByteArray bytes = m.finished;
                         const qint64 blanked = bytes.indexOf("free");
                         bytes.replace(blanked, 4, "moov");
                         return bytes;
                     }},
        Interruption{"RoomInserted", Placement::ahead, true,
                     [](const Movies& m) { return QByteArray(m.room, '\0') + m.fragmented; }},
        Interruption{"RoomFilledMediaNotJoined", Placement::ahead, true,
                     [](const Movies& m) {
                         return withU32(m.ahead.left(m.room), m.freeAt, uint32_t(m.room - m.freeAt)) + m.fragmented;
                     }},
        Interruption{"MediaJoinedOldHeaderNotBlanked", Placement::ahead, true,
                     [](const Movies& m) { return withU32(m.ahead, m.freeAt, uint32_t(m.room - m.freeAt)); }}),
    [](const testing::TestParamInfo<Interruption>& info) { return info.param.name; });

// During a take the movie's tables are read while it is written: whatever
// has arrived at each read, a box header or a fragment's media cut anywhere,
// the movie is finished the same as one read whole at the end.
TEST_P(MovieIndexPlacementTest, AMovieReadWhileItIsWrittenIsFinishedTheSameAsOneReadAtTheEnd)
{
    const QByteArray whole = readBytes(fragmented);
    const qint64 firstFragment = whole.indexOf("moof") - 4;
    QList<qint64> arrivals{5, firstFragment - 3, firstFragment + 3, firstFragment + 40};
    // Pieces of a prime size fall at ever other places in the fragments.
    for (qint64 at = firstFragment + 1009; at < whole.size(); at += 1009)
        arrivals << at;
    const QString growing = folderFor(GetParam()) + "/growing.mp4";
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

    EXPECT_EQ(index.writeInPlace(GetParam()), MovieIndex::Outcome::written);
    EXPECT_EQ(readBytes(growing), readBytes(finishedWith(GetParam())));
    EXPECT_EQ(index.writeInPlace(GetParam()), MovieIndex::Outcome::alreadyPlain);
}

TEST_P(MovieIndexPlacementTest, AMovieCutInItsLastFragmentKeepsEveryWholeFragment)
{
    const QString cut = folderFor(GetParam()) + "/cut.mp4";
    const QByteArray bytes = readBytes(fragmented);
    // Cut inside the last media box, as a process killed while writing leaves it.
    ASSERT_TRUE(testenv::writeFile(cut, bytes.left(bytes.lastIndexOf("mdat") + 500)));
    ASSERT_EQ(MovieIndex::writeInPlace(cut, GetParam()), MovieIndex::Outcome::written);
    EXPECT_EQ(movieprobe::topLevelBoxes(cut), movieprobe::topLevelBoxes(finishedWith(GetParam())));
    const double seconds = movieprobe::readableVideoSeconds(cut);
    EXPECT_GT(seconds, 3.0);
    EXPECT_LT(seconds, 4.5);
    // Every packet it keeps is the fragmented movie's own.
    const QStringList whole = packets(fragmented);
    for (const QString& packet : packets(cut))
        EXPECT_TRUE(whole.contains(packet)) << packet.toStdString();
}

TEST_F(MovieIndexTest, PicturesReorderedAcrossAStillStretchKeepTheStatedLengthThatOfTheMedia)
{
    // A raw of pictures with B pictures between them, 30 a second with
    // stretches where the screen stood still: x264's decode times then trail
    // the pictures by seconds. The movie ends where its last picture does.
    const struct {
        const char* name;
        const char* kept; // which pictures of five seconds at 30 a second
    } cases[] = {
        {"one a second at the end", "lt(t,1)+eq(mod(n,30),0)"},
        {"a stretch without pictures in the middle", "lt(t,0.5)+gte(t,2.5)"},
    };
    constexpr double kFrameSeconds = 1 / 30.0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString movie = testenv::home() + "/reordered.mp4";
        const QString source = QString("testsrc=size=320x240:rate=30:duration=5,select='%1'").arg(c.kept);
        movieprobe::run("ffmpeg", QStringList{"-v", "error", "-y", "-f", "lavfi", "-i", source} +
                                      QString("-fps_mode vfr -c:v libx264 -preset veryfast -pix_fmt yuv420p -g 30 "
                                              "-movflags frag_keyframe+delay_moov+default_base_moof -f mp4")
                                          .split(' ') +
                                      QStringList{movie});
        const std::vector<double> shown = movieprobe::pictureTimes(movie);
        ASSERT_FALSE(shown.empty());
        ASSERT_EQ(MovieIndex::writeInPlace(movie, Placement::atEnd), MovieIndex::Outcome::written);

        const movieprobe::StatedLengths stated = movieprobe::statedLengths(movie);
        ASSERT_EQ(stated.trackMedia.size(), 1u);
        const double shownEnd = shown.back() + kFrameSeconds;
        EXPECT_NEAR(stated.movie, shownEnd, kFrameSeconds);
        EXPECT_NEAR(stated.trackShown[0], shownEnd, kFrameSeconds);
        EXPECT_NEAR(stated.trackMedia[0], shownEnd, kFrameSeconds);
        EXPECT_EQ(movieprobe::pictureTimes(movie), shown);
    }
}

TEST_F(MovieIndexTest, WhatIsNoFragmentedMovieIsRefused)
{
    const QString notMovie = testenv::home() + "/notes.mp4";
    ASSERT_TRUE(testenv::writeFile(notMovie, "these are notes, not a movie"));
    EXPECT_THROW(MovieIndex::writeInPlace(notMovie), platform::PlatformError);
    EXPECT_THROW(MovieIndex(notMovie).writeCopy(testenv::home() + "/notes-copy.mp4"), platform::PlatformError);
    EXPECT_FALSE(QFileInfo::exists(testenv::home() + "/notes-copy.mp4"));
    const QString onlyIndex = testenv::home() + "/only-index.mp4";
    const QByteArray bytes = readBytes(fragmented);
    ASSERT_TRUE(testenv::writeFile(onlyIndex, bytes.left(bytes.indexOf("moof") - 4)));
    EXPECT_THROW(MovieIndex::writeInPlace(onlyIndex), platform::PlatformError);
    EXPECT_EQ(readBytes(onlyIndex), bytes.left(bytes.indexOf("moof") - 4));
}

// A file system that cannot insert room leaves the movie as it was; a copy
// then puts the index ahead, with the media as one box right after it.
TEST_F(MovieIndexTest, WhereNoRoomCanBeInsertedACopyPutsTheIndexAhead)
{
    if (!tmpfs->mounted())
        GTEST_SKIP() << tmpfs->reason().toStdString();
    const QString movie = tmpfs->folder() + "/movie.mp4";
    QFile::remove(movie);
    ASSERT_TRUE(QFile::copy(fragmented, movie));
    QString refusal;
    EXPECT_EQ(MovieIndex::writeInPlace(movie, Placement::ahead, &refusal), MovieIndex::Outcome::cannotInsert);
    EXPECT_FALSE(refusal.isEmpty());
    EXPECT_EQ(readBytes(movie), readBytes(fragmented));

    const QString copy = tmpfs->folder() + "/copy.mp4";
    QFile::remove(copy);
    ASSERT_TRUE(MovieIndex(movie).writeCopy(copy, 400ms));
    EXPECT_EQ(readBytes(movie), readBytes(fragmented));
    EXPECT_EQ(movieprobe::topLevelBoxes(copy), (QStringList{"ftyp", "moov", "mdat"}));
    EXPECT_EQ(packets(copy), packets(fragmented));
    EXPECT_EQ(decodedFrames(copy, "v"), decodedFrames(fragmented, "v"));
    EXPECT_FALSE(movieprobe::picture(copy, 3.2).isNull());
    // No bigger than the movie finished where it lies.
    EXPECT_LE(QFileInfo(copy).size(), QFileInfo(finished).size());

    // A copy never replaces a file that is there.
    const QByteArray there = readBytes(copy);
    EXPECT_THROW(MovieIndex(movie).writeCopy(copy), platform::PlatformError);
    EXPECT_EQ(readBytes(copy), there);
}

// A copy with a budget gives up once it is seen to need longer, and leaves
// nothing behind. The fixture: the movie's last media box grown by junk no
// fragment points at, so that the copy takes several pieces.
TEST_F(MovieIndexTest, ACopyThatWouldTakeLongerThanItsBudgetLeavesNothing)
{
    constexpr qint64 kJunkBytes = 48 << 20;
    QByteArray bytes = readBytes(fragmented);
    const qint64 lastMedia = bytes.lastIndexOf("mdat") - 4;
    const uint32_t size = platform::media::mp4::readU32(bytes, lastMedia);
    bytes = withU32(bytes.left(lastMedia + size), lastMedia, uint32_t(size + kJunkBytes)) + QByteArray(kJunkBytes, 'x');
    const QString big = testenv::home() + "/big.mp4";
    ASSERT_TRUE(testenv::writeFile(big, bytes));
    const QString copy = testenv::home() + "/big-copy.mp4";
    QFile::remove(copy);
    EXPECT_FALSE(MovieIndex(big).writeCopy(copy, 0ms));
    EXPECT_FALSE(QFileInfo::exists(copy));
    EXPECT_EQ(readBytes(big), bytes);
    // Without a budget it goes to the end.
    ASSERT_TRUE(MovieIndex(big).writeCopy(copy));
    EXPECT_EQ(packets(copy), packets(fragmented));
}

} // namespace
