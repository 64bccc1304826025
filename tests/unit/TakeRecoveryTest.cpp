/*
 * Checks how a recording that was cut off is recognised and trimmed, and how leftover files are
 * found by name. Small movies are put together from fake boxes, written to disk, inspected and,
 * where the layout is cut, trimmed and inspected again. The name tests read the stamp out of raw
 * file names, and the last test fills a folder with empty files and expects them sorted into raws,
 * tracks and announcements.
 */
#include "recorder/TakeRecovery.h"
#include "platform/media/FragmentedMp4.h"
#include "recorder/RecordingNames.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <optional>

using platform::media::FragmentedMp4;

namespace {

// One top-level box: its 32-bit length, its type and `body` bytes of payload.
QByteArray box(const char* type, int body)
{
    QByteArray b;
    // The length counts the 8 header bytes too, so a body of 400 gives 408.
    const quint32 length = quint32(8 + body);
    // Highest byte first, as MP4 stores its numbers: 408 is written as 00 00 01 98.
    for (int shift = 24; shift >= 0; shift -= 8)
        b.append(char((length >> shift) & 0xff));
    // Exactly four characters are taken, so the terminating zero of the literal stays out of the
    // box.
    b.append(type, 4);
    b.append(QByteArray(body, 'x'));
    return b;
}

const QByteArray kFtyp = box("ftyp", 20);
const QByteArray kMoov = box("moov", 400);
// A fragment is two boxes, 108 bytes of moof and 3008 of mdat, 3116 together. It counts as
// complete only when both are whole.
const QByteArray kFragment = box("moof", 100) + box("mdat", 3000);

struct LayoutCase {
    const char* name;
    QByteArray bytes;
    FragmentedMp4::Content content;
    qint64 completeBytes; // -1: the whole file
    int fragments;
};

// GoogleTest calls this to print a parameter, so a failure shows the case's name rather than a
// dump of its bytes.
void PrintTo(const LayoutCase& c, std::ostream* os)
{
    *os << c.name;
}

class FragmentedMp4Test : public testing::TestWithParam<LayoutCase> {};

TEST_P(FragmentedMp4Test, FindsTheLastCompleteFragment)
{
    const LayoutCase& c = GetParam();
    const QString path = testenv::home() + "/layout.mp4";
    QFile file(path);
    // The cases share this path, so each one has to replace what the case before it wrote.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(c.bytes);
    // Closing writes out what is still buffered; inspect opens the file by its path and would
    // otherwise see too few bytes.
    file.close();

    const FragmentedMp4 layout = FragmentedMp4::inspect(path);
    EXPECT_EQ(layout.content, c.content) << layout.problem.toStdString();
    EXPECT_EQ(layout.fileBytes, c.bytes.size());
    // For unknown content the counts are not compared, so the zeros in those rows of the table are
    // only fillers.
    if (c.content != FragmentedMp4::Content::unknown) {
        EXPECT_EQ(layout.completeBytes, c.completeBytes < 0 ? c.bytes.size() : c.completeBytes);
        EXPECT_EQ(layout.fragments, c.fragments);
    }
    // Trimming has to leave exactly the complete bytes, and the shortened file must no longer
    // count as cut. Rows whose whole file is complete skip this.
    if (layout.isCut()) {
        layout.trim(path);
        EXPECT_EQ(QFile(path).size(), layout.completeBytes);
        EXPECT_FALSE(FragmentedMp4::inspect(path).isCut());
    }
}

// 28 bytes of ftyp and 408 of moov make 436; with one fragment kOne is 3552. Both are computed
// when the program starts, in order of definition, so they have to stay below the boxes they
// measure.
const qint64 kHead = kFtyp.size() + kMoov.size();
const qint64 kOne = kHead + kFragment.size();

// A cut row expects the end of the last whole fragment: 1200 bytes of a second fragment after kOne
// make a file of 4752 bytes, of which 3552 are complete. Zeros behind a fragment are a cut, while
// the 4096 ahead of the ftyp count as part of a complete file, and 100 ahead make it unknown. The
// two zero bytes need their explicit length, since a plain string would end at the first.
INSTANTIATE_TEST_SUITE_P(
    Table, FragmentedMp4Test,
    testing::Values(
        LayoutCase{"empty file", {}, FragmentedMp4::Content::noMedia, 0, 0},
        LayoutCase{"header only", kFtyp, FragmentedMp4::Content::noMedia, -1, 0},
        LayoutCase{"index cut short", kFtyp + kMoov.left(100), FragmentedMp4::Content::noMedia, kFtyp.size(), 0},
        LayoutCase{"index, first fragment cut", kFtyp + kMoov + kFragment.left(500), FragmentedMp4::Content::noMedia,
                   kHead, 0},
        LayoutCase{"two whole fragments", kFtyp + kMoov + kFragment + kFragment, FragmentedMp4::Content::fragments, -1,
                   2},
        LayoutCase{"finished, with its index at the end", kFtyp + kMoov + kFragment + box("mfra", 60),
                   FragmentedMp4::Content::fragments, -1, 1},
        LayoutCase{"cut in a fragment's media", kFtyp + kMoov + kFragment + kFragment.left(1200),
                   FragmentedMp4::Content::fragments, kOne, 1},
        LayoutCase{"cut after a fragment's moof", kFtyp + kMoov + kFragment + box("moof", 100),
                   FragmentedMp4::Content::fragments, kOne, 1},
        LayoutCase{"cut inside a box header", kFtyp + kMoov + kFragment + QByteArray("\0\0", 2),
                   FragmentedMp4::Content::fragments, kOne, 1},
        LayoutCase{"zeros where the last blocks never reached the disk",
                   kFtyp + kMoov + kFragment + QByteArray(5000, '\0'), FragmentedMp4::Content::fragments, kOne, 1},
        LayoutCase{"room for the index inserted ahead, not filled yet",
                   QByteArray(4096, '\0') + kFtyp + kMoov + kFragment + box("mfra", 60),
                   FragmentedMp4::Content::fragments, -1, 1},
        LayoutCase{"zeros ahead that are no inserted room", QByteArray(100, '\0') + kFtyp + kMoov + kFragment,
                   FragmentedMp4::Content::unknown, 0, 0},
        LayoutCase{"not a movie", QByteArray("just some text, long enough to be read"), FragmentedMp4::Content::unknown,
                   0, 0},
        LayoutCase{"cut inside a first box that is no ftyp", box("wide", 4000).left(200),
                   FragmentedMp4::Content::unknown, 0, 0},
        LayoutCase{"damaged between fragments", kFtyp + kMoov + kFragment + QByteArray(40, '\xff') + kFragment,
                   FragmentedMp4::Content::unknown, 0, 0}));

struct NameCase {
    const char* fileName;
    // No value means that the name is not that of a raw recording with a stamp.
    std::optional<QString> stamp;
};

void PrintTo(const NameCase& c, std::ostream* os)
{
    *os << c.fileName;
}

class StampOfRawTest : public testing::TestWithParam<NameCase> {};

TEST_P(StampOfRawTest, ReadsTheStampBackFromARawName)
{
    EXPECT_EQ(RecordingNames::stampOfRawName(GetParam().fileName), GetParam().stamp);
}

// A number after "-raw" is accepted and left out of the stamp. A further extension, a missing
// "-raw" or nothing where the stamp belongs gives no value.
INSTANTIATE_TEST_SUITE_P(
    Table, StampOfRawTest,
    testing::Values(NameCase{"Mervane-2025-01-31 at 14.05.09-raw.mp4", "2025-01-31 at 14.05.09"},
                    NameCase{"Mervane-2025-01-31 at 14.05.09-raw 2.mp4", "2025-01-31 at 14.05.09"},
                    NameCase{"Mervane-2025-01-31 at 14.05.09-raw 12.mp4", "2025-01-31 at 14.05.09"},
                    NameCase{"Mervane 2025-01-31 at 14.05.09.mp4", std::nullopt},
                    NameCase{"Mervane-2025-01-31 at 14.05.09-raw.mp4.part", std::nullopt},
                    NameCase{"Mervane--raw.mp4", std::nullopt}, NameCase{"Mervane-say-0a1b.caf", std::nullopt}));

TEST(TakeRecoveryFind, ListsRawsByStampAndAnnouncementsAndNothingElse)
{
    const QString folder = testenv::home() + "/leftovers";
    // Files from an earlier run would show up in the lists, so the folder starts out empty.
    QDir(folder).removeRecursively();
    QDir().mkpath(folder);
    // Tracks beside their raw go with it; tracks without one were left
    // between the save's two moves.
    for (const char* name :
         {"Mervane-2025-02-01 at 09.00.00-raw.mp4", "Mervane-2025-01-31 at 14.05.09-raw 2.mp4",
          "Mervane-2025-02-01 at 09.00.00-raw.tracks.mp4", "Mervane-2025-01-31 at 14.05.09-raw.tracks.mp4",
          "Mervane-2025-01-31 at 14.05.09-raw 3.tracks.mp4", "Mervane-say-0a1b.caf",
          "Mervane 2025-01-31 at 14.05.09.mp4", "Mervane 2025-01-31 at 14.05.09.tracks.mp4", "notes.txt"}) {
        QFile f(folder + "/" + name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    const TakeRecovery::Leftovers found = TakeRecovery::find(folder);
    // The expected order goes by stamp: the January raw comes first although the February one was
    // created before it.
    EXPECT_EQ(found.raws, QStringList({folder + "/Mervane-2025-01-31 at 14.05.09-raw 2.mp4",
                                       folder + "/Mervane-2025-02-01 at 09.00.00-raw.mp4"}));
    // The February tracks are absent because their raw exists. The January raw is number 2, so it
    // does not claim the tracks without a number or those numbered 3. "-raw 3" comes before
    // "-raw." because a space sorts ahead of a dot.
    EXPECT_EQ(found.tracks, QStringList({folder + "/Mervane-2025-01-31 at 14.05.09-raw 3.tracks.mp4",
                                         folder + "/Mervane-2025-01-31 at 14.05.09-raw.tracks.mp4"}));
    EXPECT_EQ(found.announcements, QStringList({folder + "/Mervane-say-0a1b.caf"}));
    // A folder that does not exist gives an empty result rather than a failure.
    EXPECT_TRUE(TakeRecovery::find(folder + "/missing").isEmpty());
}

} // namespace
