#include "platform/core/RecError.h"
#include "platform/core/PlatformError.h"
#include "recorder/Recorder.h"
#include "unit/FakeScreenService.h"

#include <gtest/gtest.h>

namespace {

using platform::ShareableContent;
using platform::WindowInfo;

platform::Services withScreen(std::shared_ptr<FakeScreenService> screen)
{
    platform::Services s;
    s.screen = std::move(screen);
    return s;
}

struct FilterCase {
    const char* what;
    QString source;
    ShareableContent content;
    float windowScale;
    // expected
    bool isWindow;
    uint32_t id; // window number, or display id
    int width;
    int height;
};

void PrintTo(const FilterCase& c, std::ostream* os)
{
    *os << c.what;
}

class MakeFilterCases : public testing::TestWithParam<FilterCase> {};

TEST_P(MakeFilterCases, PicksTheTargetAndAnEvenPixelSize)
{
    const FilterCase& c = GetParam();
    auto screen = std::make_shared<FakeScreenService>();
    screen->permitted = false; // no list refresh behind the test's back
    screen->windowScale = c.windowScale;
    Recorder rec(withScreen(screen));
    rec.setSourceID(c.source);
    const Recorder::FilterResult r = rec.makeFilter(c.content);
    EXPECT_EQ(r.isWindow, c.isWindow) << c.what;
    EXPECT_EQ(r.isWindow ? r.filter.windowID : r.filter.displayID, c.id) << c.what;
    EXPECT_EQ(r.width, c.width) << c.what;
    EXPECT_EQ(r.height, c.height) << c.what;
    EXPECT_EQ(r.width % 2, 0);
    EXPECT_EQ(r.height % 2, 0);
}

WindowInfo offScreen(WindowInfo w)
{
    w.isOnScreen = false;
    return w;
}

WindowInfo atLayer(WindowInfo w, int layer)
{
    w.windowLayer = layer;
    return w;
}

WindowInfo accessory(WindowInfo w)
{
    w.owningApplication->activationPolicy = platform::ActivationPolicy::accessory;
    return w;
}

INSTANTIATE_TEST_SUITE_P(
    Table, MakeFilterCases,
    testing::Values(
        FilterCase{"screen at scale 2", "screen", {{fakeDisplay(1440, 900, 2.0)}, {}}, 1, false, 1, 2880, 1800},
        FilterCase{
            "screen scale below 1 counts as 1", "screen", {{fakeDisplay(1440, 900, 0.5)}, {}}, 1, false, 1, 1440, 900},
        FilterCase{"screen takes the first display",
                   "screen",
                   {{fakeDisplay(1001, 751, 1.0, 7), fakeDisplay(1920, 1080, 1.0, 8)}, {}},
                   1,
                   false,
                   7,
                   1000,
                   750},
        FilterCase{
            "odd window size at scale 2", "X", {{}, {fakeWindow(5, "X", 801.5, 601.25)}}, 2, true, 5, 1602, 1202},
        FilterCase{"odd window size at scale 1", "X", {{}, {fakeWindow(5, "X", 1001, 751)}}, 1, true, 5, 1000, 750},
        FilterCase{
            "window scale below 1 counts as 1", "X", {{}, {fakeWindow(5, "X", 1001, 751)}}, 0.5f, true, 5, 1000, 750},
        FilterCase{"largest area wins",
                   "X",
                   {{}, {fakeWindow(1, "X", 1000, 800), fakeWindow(2, "X", 1200, 700)}},
                   1,
                   true,
                   2,
                   1200,
                   700},
        FilterCase{"equal areas: the first listed",
                   "X",
                   {{}, {fakeWindow(1, "X", 1000, 800), fakeWindow(2, "X", 800, 1000)}},
                   1,
                   true,
                   1,
                   1000,
                   800},
        FilterCase{
            "201 wide and 100 high is a candidate", "X", {{}, {fakeWindow(3, "X", 201, 100)}}, 1, true, 3, 200, 100},
        FilterCase{"a 200-wide window never is, however large",
                   "X",
                   {{}, {fakeWindow(1, "X", 200, 5000), fakeWindow(2, "X", 300, 200)}},
                   1,
                   true,
                   2,
                   300,
                   200},
        FilterCase{"the numbered window even when smaller",
                   "X#win:1",
                   {{}, {fakeWindow(1, "X", 400, 300), fakeWindow(2, "X", 1200, 700)}},
                   1,
                   true,
                   1,
                   400,
                   300},
        FilterCase{"a vanished number falls back to the largest",
                   "X#win:99",
                   {{}, {fakeWindow(1, "X", 400, 300), fakeWindow(2, "X", 1200, 700)}},
                   1,
                   true,
                   2,
                   1200,
                   700},
        FilterCase{"a minimized numbered window falls back to the largest",
                   "X#win:1",
                   {{}, {offScreen(fakeWindow(1, "X", 1600, 900)), fakeWindow(2, "X", 400, 300)}},
                   1,
                   true,
                   2,
                   400,
                   300},
        FilterCase{"a number of another application's window is not taken",
                   "X#win:3",
                   {{}, {fakeWindow(3, "Y", 1600, 900), fakeWindow(2, "X", 400, 300)}},
                   1,
                   true,
                   2,
                   400,
                   300},
        FilterCase{"other levels are no candidates",
                   "X",
                   {{}, {atLayer(fakeWindow(1, "X", 1600, 900), 3), fakeWindow(2, "X", 400, 300)}},
                   1,
                   true,
                   2,
                   400,
                   300},
        FilterCase{"the activation policy plays no part",
                   "X",
                   {{}, {accessory(fakeWindow(4, "X", 640, 480))}},
                   1,
                   true,
                   4,
                   640,
                   480}));

struct ErrorCase {
    const char* what;
    QString source;
    ShareableContent content;
    QString message;
    std::optional<QString> spoken;
};

void PrintTo(const ErrorCase& c, std::ostream* os)
{
    *os << c.what;
}

class MakeFilterErrors : public testing::TestWithParam<ErrorCase> {};

TEST_P(MakeFilterErrors, ThrowsTheTextsThatTellWhatToDo)
{
    const ErrorCase& c = GetParam();
    auto screen = std::make_shared<FakeScreenService>();
    screen->permitted = false;
    Recorder rec(withScreen(screen));
    rec.setSourceID(c.source);
    try {
        rec.makeFilter(c.content);
        ADD_FAILURE() << c.what << ": no error";
    } catch (const RecError& e) {
        EXPECT_EQ(e.message, c.message) << c.what;
        EXPECT_EQ(e.spoken ? std::optional(e.spoken->english()) : std::nullopt, c.spoken) << c.what;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, MakeFilterErrors,
    testing::Values(
        ErrorCase{"no display", "screen", {{}, {fakeWindow(1, "X", 800, 600)}}, "No display found", std::nullopt},
        ErrorCase{"every window minimized",
                  "X",
                  {{fakeDisplay(1920, 1080, 1)}, {offScreen(fakeWindow(1, "X", 800, 600))}},
                  "No open X window on screen. Open it (not minimized) and try again.",
                  "I can't find a X window."},
        ErrorCase{"letter case differs",
                  "chatgpt",
                  {{fakeDisplay(1920, 1080, 1)}, {fakeWindow(1, "ChatGPT", 800, 600)}},
                  "No open chatgpt window on screen. Open it (not minimized) and try again.",
                  "I can't find a chatgpt window."},
        ErrorCase{"a window identifier names the bare application in the texts",
                  "Notes#win:42",
                  {{fakeDisplay(1920, 1080, 1)}, {fakeWindow(42, "Notes", 200, 600)}},
                  "No open Notes window on screen. Open it (not minimized) and try again.",
                  "I can't find a Notes window."},
        ErrorCase{"no application named at all",
                  "",
                  {{fakeDisplay(1920, 1080, 1)}, {fakeWindow(1, "X", 800, 600)}},
                  "No open  window on screen. Open it (not minimized) and try again.",
                  "I can't find a  window."}));

// Where the desktop lets the user pick a window (Wayland), a window the
// snapshot cannot show is left to that pick; a listed one (an X11 client under
// XWayland) is still chosen by the usual rules.
struct PickCase {
    const char* what;
    QString source;
    QList<WindowInfo> windows;
    bool pickedByDesktop;
    uint32_t windowID;
};

class MakeFilterDesktopPicks : public testing::TestWithParam<PickCase> {};

TEST_P(MakeFilterDesktopPicks, LeavesOnlyUnlistedWindowsToTheDesktop)
{
    const PickCase& c = GetParam();
    auto screen = std::make_shared<FakeScreenService>();
    screen->permitted = false;
    screen->desktopPicks = true;
    Recorder rec(withScreen(screen));
    rec.setSourceID(c.source);
    const Recorder::FilterResult r = rec.makeFilter(ShareableContent{{fakeDisplay(1920, 1080, 1)}, c.windows});
    EXPECT_TRUE(r.isWindow) << c.what;
    EXPECT_EQ(r.filter.chosenByDesktop, c.pickedByDesktop) << c.what;
    if (c.pickedByDesktop) {
        EXPECT_EQ(r.width, 0) << c.what; // told by the desktop once picked
        EXPECT_EQ(r.height, 0) << c.what;
    } else {
        EXPECT_EQ(r.filter.windowID, c.windowID) << c.what;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, MakeFilterDesktopPicks,
    testing::Values(PickCase{"no window listed", "ChatGPT", {}, true, 0},
                    PickCase{"only other applications listed", "ChatGPT", {fakeWindow(3, "Notes", 800, 600)}, true, 0},
                    PickCase{"the listed window is minimized",
                             "ChatGPT",
                             {offScreen(fakeWindow(3, "ChatGPT", 800, 600))},
                             true,
                             0},
                    PickCase{"an X11 client's window is listed", "ChatGPT", {fakeWindow(5, "ChatGPT", 800, 600)}, false, 5},
                    PickCase{"a numbered window that is gone, another listed",
                             "ChatGPT#win:9",
                             {fakeWindow(5, "ChatGPT", 800, 600)},
                             false,
                             5}));

TEST(MakeFilter, TheEntireScreenIsNeverLeftToAWindowPick)
{
    auto screen = std::make_shared<FakeScreenService>();
    screen->permitted = false;
    screen->desktopPicks = true;
    Recorder rec(withScreen(screen));
    rec.setSourceID("screen");
    const Recorder::FilterResult r = rec.makeFilter(ShareableContent{{fakeDisplay(1920, 1080, 1)}, {}});
    EXPECT_FALSE(r.isWindow);
    EXPECT_EQ(r.width, 1920);
}

TEST(MakeFilter, WithoutAScreenServiceIsAPlatformError)
{
    Recorder rec({});
    rec.setSourceID("screen");
    EXPECT_THROW(rec.makeFilter(ShareableContent{{fakeDisplay(800, 600, 1)}, {}}), platform::PlatformError);
}

} // namespace
