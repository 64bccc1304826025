/*
 * Feeds hand-made window snapshots to Recorder::buildApps and checks which applications come back,
 * in what order and with which windows. The table-driven suite puts a single window into each
 * snapshot and asks only whether the list stays empty. The plain tests use fuller or empty
 * snapshots and mostly compare the names and window numbers that names() and windowIds() pull out
 * of the result. buildApps is called without a Recorder object, so the cases share no state.
 */
#include "recorder/Recorder.h"
#include "unit/FakeScreenService.h"

#include <gtest/gtest.h>

namespace {

using platform::ActivationPolicy;
using platform::ShareableContent;
using platform::WindowInfo;

QStringList names(const QList<AppSource>& apps)
{
    QStringList out;
    for (const AppSource& a : apps)
        out << a.name;
    return out;
}

QList<uint32_t> windowIds(const AppSource& app)
{
    QList<uint32_t> out;
    for (const AppSource::Win& w : app.windows)
        out << w.id;
    return out;
}

struct KeepCase {
    const char* what;
    WindowInfo window;
    bool listed;
};

void PrintTo(const KeepCase& c, std::ostream* os)
{
    *os << c.what;
}

// Takes the window by value and returns it, so a table row can change one field of a fakeWindow
// within a single expression.
WindowInfo with(WindowInfo w, const std::function<void(WindowInfo&)>& change)
{
    change(w);
    return w;
}

class BuildAppsKeeps : public testing::TestWithParam<KeepCase> {};

TEST_P(BuildAppsKeeps, ListsOnlySuitableWindowsOfRegularApplications)
{
    const KeepCase& c = GetParam();
    const QList<AppSource> apps = Recorder::buildApps(ShareableContent{{}, {c.window}});
    // The snapshot holds one window, so a list that is not empty means this window was kept.
    EXPECT_EQ(!apps.isEmpty(), c.listed) << c.what;
}

// Both size limits are strict: 200 wide fails even at 600 high and 150 high fails even at 800
// wide, while 201 x 151 passes. The rows for the other rules use sizes far above the limits, so
// size cannot be what rejects them.
INSTANTIATE_TEST_SUITE_P(
    Table, BuildAppsKeeps,
    testing::Values(
        KeepCase{"a 201 x 151 window", fakeWindow(1, "X", 201, 151), true},
        KeepCase{"exactly 200 wide", fakeWindow(1, "X", 200, 600), false},
        KeepCase{"exactly 150 high", fakeWindow(1, "X", 800, 150), false},
        KeepCase{"201 wide but 100 high", fakeWindow(1, "X", 201, 100), false},
        KeepCase{"floating level", with(fakeWindow(1, "X", 800, 600), [](WindowInfo& w) { w.windowLayer = 3; }), false},
        KeepCase{"desktop level",
                 with(fakeWindow(1, "X", 800, 600), [](WindowInfo& w) { w.windowLayer = -2147483623; }), false},
        KeepCase{"off screen", with(fakeWindow(1, "X", 800, 600), [](WindowInfo& w) { w.isOnScreen = false; }), false},
        KeepCase{"no owner", fakeWindow(1, QString(), 800, 600), false},
        KeepCase{"owner without a name", fakeWindow(1, "", 800, 600), false},
        KeepCase{"accessory application",
                 with(fakeWindow(1, "X", 1600, 1000),
                      [](WindowInfo& w) { w.owningApplication->activationPolicy = ActivationPolicy::accessory; }),
                 false},
        KeepCase{"prohibited application",
                 with(fakeWindow(1, "X", 1600, 1000),
                      [](WindowInfo& w) { w.owningApplication->activationPolicy = ActivationPolicy::prohibited; }),
                 false},
        KeepCase{"untitled window", fakeWindow(1, "X", 800, 600, std::nullopt), true}));

// Only the exact spelling "ChatGPT" is moved to the front; "chatgpt" is sorted between "banana"
// and "Eagle". "Éclair" has to come before "Zebra", which a comparison by code point would not
// give.
TEST(BuildApps, ChatGPTFirstThenOthersByNameIgnoringCase)
{
    ShareableContent c;
    int id = 1;
    for (const char* name : {"banana", "Zebra", "chatgpt", "Aardvark", "ChatGPT", "apple", "Éclair", "Eagle"})
        c.windows << fakeWindow(uint32_t(id++), name, 800, 600);
    EXPECT_EQ(names(Recorder::buildApps(c)),
              (QStringList{"ChatGPT", "Aardvark", "apple", "banana", "chatgpt", "Eagle", "Éclair", "Zebra"}));
}

// The sort by area must be stable, or 7 and 10 could change places. Window 11 has 300 x 200 =
// 60000 and comes last.
TEST(BuildApps, WindowsLargestFirstAndEqualAreasKeepTheirOrder)
{
    ShareableContent c;
    c.windows << fakeWindow(7, "X", 1000, 800, "seven") // 800000
              << fakeWindow(8, "Y", 400, 300)           // another application between
              << fakeWindow(9, "X", 1200, 700, "nine")  // 840000
              << fakeWindow(10, "X", 800, 1000)         // 800000, equal to 7 and listed after it
              << fakeWindow(11, "X", 300, 200, "small");
    const QList<AppSource> apps = Recorder::buildApps(c);
    ASSERT_EQ(names(apps), (QStringList{"X", "Y"}));
    EXPECT_EQ(windowIds(apps[0]), (QList<uint32_t>{9, 7, 10, 11}));
    EXPECT_EQ(apps[0].windows[0], (AppSource::Win{9, "nine", true}));
    EXPECT_EQ(apps[0].windows[2], (AppSource::Win{10, "", true}));
}

// Areas are looked up by window number alone, across applications: Y's window 1 replaces 1000000
// with 90000, which is below the 250000 of window 2.
TEST(BuildApps, ALaterWindowWithTheSameNumberOverwritesTheArea)
{
    ShareableContent c;
    c.windows << fakeWindow(1, "X", 1000, 1000) << fakeWindow(2, "X", 500, 500) << fakeWindow(1, "Y", 300, 300);
    const QList<AppSource> apps = Recorder::buildApps(c);
    ASSERT_EQ(names(apps), (QStringList{"X", "Y"}));
    // Window 1 of X now counts as 300 x 300, smaller than window 2.
    EXPECT_EQ(windowIds(apps[0]), (QList<uint32_t>{2, 1}));
}

// A name given twice keeps the spelling that came first, "Totem". The added names are sorted in
// among those with windows, and ChatGPT leads although it has none.
TEST(BuildApps, ApplicationsKnownByNameOnlyAreAddedOnceWithoutWindows)
{
    ShareableContent c;
    c.windows << fakeWindow(1, "Firefox", 800, 600) << fakeWindow(2, "Notes", 800, 600);
    const QList<AppSource> apps =
        Recorder::buildApps(c, {"firefox", "Totem", "TOTEM", "", "ChatGPT", "notes", "Totem", "Amberol"});
    // Listed in any letter case already, empty, or said twice: left out.
    EXPECT_EQ(names(apps), (QStringList{"ChatGPT", "Amberol", "Firefox", "Notes", "Totem"}));
    EXPECT_TRUE(apps[0].windows.isEmpty());
    // Index 2 is Firefox, which keeps its window and its own spelling although "firefox" was
    // passed as well.
    EXPECT_EQ(windowIds(apps[2]), (QList<uint32_t>{1}));
}

TEST(BuildApps, EmptySnapshotGivesEmptyList)
{
    EXPECT_TRUE(Recorder::buildApps(ShareableContent{}).isEmpty());
}

} // namespace
