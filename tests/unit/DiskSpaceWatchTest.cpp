#include "recorder/DiskSpaceWatch.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

namespace {

using Look = DiskSpaceWatch::Look;
using Verdict = DiskSpaceWatch::Verdict;

constexpr int64_t kMB = 1000 * 1000;
constexpr int64_t kMargin = 5 * kMB;

struct WatchCase {
    const char* name;
    Look look;
    Verdict verdict;
    bool inTemporaryFolder = true;
    int64_t neededBytes = 0;
};

void PrintTo(const WatchCase& c, std::ostream* os)
{
    *os << c.name;
}

// A take of a 400 MB movie so far, the tracks beside it as large.
Look take(int64_t temporaryFreeMB, bool sharedDisk = true, std::optional<int64_t> recordingsFreeMB = std::nullopt)
{
    Look l;
    l.temporaryFree = temporaryFreeMB * kMB;
    if (recordingsFreeMB)
        l.recordingsFree = *recordingsFreeMB * kMB;
    l.sharedDisk = sharedDisk;
    l.movieBytes = 400 * kMB;
    l.tracksBytes = 400 * kMB;
    l.tracksDroppable = true;
    return l;
}

Look with(Look l, const std::function<void(Look&)>& change)
{
    change(l);
    return l;
}

class DiskSpaceRuleTest : public testing::TestWithParam<WatchCase> {};

TEST_P(DiskSpaceRuleTest, ReservesOnlyWhatSavingWrites)
{
    const WatchCase& c = GetParam();
    const DiskSpaceWatch::Decision d = DiskSpaceWatch::decide(c.look, kMargin);
    EXPECT_EQ(d.verdict, c.verdict);
    if (c.verdict == Verdict::enough)
        return;
    EXPECT_EQ(d.inTemporaryFolder, c.inTemporaryFolder);
    EXPECT_EQ(d.neededBytes, c.neededBytes);
    EXPECT_EQ(d.freeBytes, c.inTemporaryFolder ? *c.look.temporaryFree : *c.look.recordingsFree);
}

INSTANTIATE_TEST_SUITE_P(
    Table, DiskSpaceRuleTest,
    testing::Values(
        // One disk: the movie is renamed, so a movie far larger than the room
        // left goes on until the margin.
        WatchCase{"one disk, room beyond the margin", with(take(6), [](Look& l) { l.tracksDroppable = false; }),
                  Verdict::enough},
        WatchCase{"one disk, within the margin", with(take(4), [](Look& l) { l.tracksDroppable = false; }),
                  Verdict::stop, true, kMargin},
        WatchCase{"one disk, the indexes count too",
                  with(take(6),
                       [](Look& l) {
                           l.tracksDroppable = false;
                           l.indexBytes = 2 * kMB;
                       }),
                  Verdict::stop, true, kMargin + 2 * kMB},
        // A raw take mixed after the stop writes a second movie on that disk.
        WatchCase{"one disk, mixed after the stop",
                  with(take(404),
                       [](Look& l) {
                           l.tracksDroppable = false;
                           l.movieSavedByCopy = true;
                       }),
                  Verdict::stop, true, kMargin + 400 * kMB},
        WatchCase{"one disk, mixed after the stop, room for both",
                  with(take(406),
                       [](Look& l) {
                           l.tracksDroppable = false;
                           l.movieSavedByCopy = true;
                       }),
                  Verdict::enough},
        // Tracks no one asked for make room before the take is stopped;
        // asked for, they are kept and the take stops.
        WatchCase{"tracks not wanted are dropped", take(4), Verdict::dropTracks, true, kMargin},
        WatchCase{"tracks wanted are kept", with(take(4), [](Look& l) { l.tracksWanted = true; }), Verdict::stop, true,
                  kMargin},
        // Across disks the recordings folder takes a copy of what is kept.
        WatchCase{"two disks, room for the movie", take(6, false, 406), Verdict::enough},
        WatchCase{"two disks, no room for the movie's copy", take(600, false, 404), Verdict::stop, false,
                  kMargin + 400 * kMB},
        WatchCase{"two disks, the wanted tracks' copy counts",
                  with(take(600, false, 406), [](Look& l) { l.tracksWanted = true; }), Verdict::stop, false,
                  kMargin + 800 * kMB},
        WatchCase{"two disks, a full temporary folder", take(4, false, 2000), Verdict::dropTracks, true, kMargin},
        WatchCase{"folders that cannot be looked at", with(take(0, false), [](Look& l) { l.temporaryFree.reset(); }),
                  Verdict::enough}),
    [](const auto& info) { return testenv::caseName(info.param.name); });

} // namespace
