/*
 * Checks how a recorder turns a source string and a listing of displays and windows into a capture
 * filter with a picture size, or into an error. Each table row gets its own fake screen service
 * and recorder, sets the source and hands its listing to makeFilter, so that no real desktop is
 * needed. The tables cover the choice of a target, the error texts, windows left to the desktop's
 * own pick, and monitors or areas of the screen. A chosen area outlives its recorder in the
 * settings, which is why the area tests clear them before and after each row.
 */
#include "platform/core/RecError.h"
#include "platform/core/PlatformError.h"
#include "capture/MakeFilter.h"
#include "recorder/Recorder.h"
#include "support/TestEnvironment.h"
#include "unit/FakeScreenService.h"

#include <gtest/gtest.h>

#include <cctype>

namespace {

using platform::ShareableContent;
using platform::WindowInfo;

// Fills in the screen service alone; the others keep their defaults. The caller holds its own
// pointer to the fake, so it can set the fake up before the recorder is made.
platform::Services withScreen(std::shared_ptr<FakeScreenService> screen)
{
    platform::Services s;
    s.screen = std::move(screen);
    return s;
}

// One listing and the target expected from it. The content is written as {displays, windows}. A
// display brings its own scale from fakeDisplay, while the scale of windows comes from the fake
// service through windowScale, so that field has no bearing on the screen rows.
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

// GoogleTest finds this overload by the argument's type, so it has to stay in the same namespace
// as the struct. A failure then names the row in place of dumping its bytes.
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
    // The result's own kind decides which number is compared. If the kind is wrong, the check
    // above has reported it and this one may fail as well.
    EXPECT_EQ(r.isWindow ? r.filter.windowID : r.filter.displayID, c.id) << c.what;
    EXPECT_EQ(r.width, c.width) << c.what;
    EXPECT_EQ(r.height, c.height) << c.what;
    // Checked apart from the table, so a row that expects an odd size by mistake fails here even
    // when it agrees with the result.
    EXPECT_EQ(r.width % 2, 0);
    EXPECT_EQ(r.height % 2, 0);
}

// Moves the top left corner and keeps the size. Like the helpers below, it works on a copy and
// returns it, so the calls can be nested inside the table rows.
platform::DisplayInfo placed(platform::DisplayInfo d, int x, int y)
{
    d.pixelFrame.moveTo(x, y);
    return d;
}

// Stands for a minimized window in the tables: still listed, but not on screen.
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

// Writes through the owning application, so the window passed in must have one.
WindowInfo accessory(WindowInfo w)
{
    w.owningApplication->activationPolicy = platform::ActivationPolicy::accessory;
    return w;
}

// Sizes are scaled first and then cut down to even: 801.5 x 601.25 at scale 2 is 1603 x 1202.5,
// which gives 1602 x 1202. Area decides between windows, not width or height alone: 1000 x 800 is
// 800,000 and loses to 1200 x 700 with 840,000. A window must be more than 200 wide to count, so
// 200 x 5000 loses to 300 x 200 in spite of its area. A number after #win: wins over area only if
// that window belongs to the application and is on screen.
INSTANTIATE_TEST_SUITE_P(
    Table, MakeFilterCases,
    testing::Values(
        FilterCase{"screen at scale 2", "screen", {{fakeDisplay(1440, 900, 2.0)}, {}}, 1, false, 1, 2880, 1800},
        FilterCase{
            "screen scale below 1 counts as 1", "screen", {{fakeDisplay(1440, 900, 0.5)}, {}}, 1, false, 1, 1440, 900},
        FilterCase{"screen with one display takes it", "screen", {{fakeDisplay(1001, 751, 1.0, 7)}, {}}, 1, false, 7,
                   1000, 750},
        FilterCase{"screen with several displays takes the first",
                   "screen",
                   {{fakeDisplay(1001, 751, 1.0, 7), placed(fakeDisplay(1920, 1080, 1.0, 8), 1001, 0)}, {}},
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

// The error expected for a listing. An empty spoken means that the error must carry no spoken text
// at all, which is not the same as an empty one.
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
    // Only a RecError is caught. An exception of another type leaves the body and GoogleTest
    // reports it as a failure, so the type is checked too.
    try {
        rec.makeFilter(c.content);
        ADD_FAILURE() << c.what << ": no error";
    } catch (const RecError& e) {
        EXPECT_EQ(e.message, c.message) << c.what;
        // The spoken text is optional in the error, so it is turned into English only when there
        // is one; two empty optionals compare equal.
        EXPECT_EQ(e.spoken ? std::optional(e.spoken->english()) : std::nullopt, c.spoken) << c.what;
    }
}

// The first row lists a window but no display: a screen source does not fall back to windows. The
// Notes window has the right number but is just 200 wide, so it is no candidate, and the texts
// name the part before the # sign. With an empty source the name is simply left out, hence the two
// spaces in a row.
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
    // Compared only when the desktop does not pick; the 0 in the other rows is never looked at.
    uint32_t windowID;
};

class MakeFilterDesktopPicks : public testing::TestWithParam<PickCase> {};

TEST_P(MakeFilterDesktopPicks, LeavesOnlyUnlistedWindowsToTheDesktop)
{
    const PickCase& c = GetParam();
    auto screen = std::make_shared<FakeScreenService>();
    screen->permitted = false;
    // This switch makes the difference to the error table: there a listing whose only window is
    // minimized throws, here the same listing is left to the desktop.
    screen->desktopPicks = true;
    Recorder rec(withScreen(screen));
    rec.setSourceID(c.source);
    const Recorder::FilterResult r = rec.makeFilter(ShareableContent{{fakeDisplay(1920, 1080, 1)}, c.windows});
    // Holds in both outcomes: a window left to the desktop is still a window target, though its
    // number is not known yet.
    EXPECT_TRUE(r.isWindow) << c.what;
    EXPECT_EQ(r.filter.chosenByDesktop, c.pickedByDesktop) << c.what;
    if (c.pickedByDesktop) {
        EXPECT_EQ(r.width, 0) << c.what; // told by the desktop once picked
        EXPECT_EQ(r.height, 0) << c.what;
    } else {
        EXPECT_EQ(r.filter.windowID, c.windowID) << c.what;
    }
}

// The desktop is asked only when no listed window qualifies. In the last row number 9 is gone, but
// window 5 of the same application is listed, so the fallback to the largest comes first.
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

// Even with desktop picks switched on, the screen source gives a display filter with its size
// known at once, not the 0 x 0 of a window still to be picked.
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

// Two monitors side by side: DP-1 1280 x 1024 at the left, HDMI-2 1920 x
// 1080 at its right: a screen of 3200 x 1080.
ShareableContent twoMonitors()
{
    // The ids 5 and 6 are what the monitor rows expect back. The left monitor is 56 rows shorter,
    // so the 3200 x 1080 screen is the rectangle around both and has a strip at the bottom left
    // that no monitor shows.
    platform::DisplayInfo left = fakeDisplay(1280, 1024, 1, 5);
    left.name = "DP-1";
    platform::DisplayInfo right = placed(fakeDisplay(1920, 1080, 1, 6), 1280, 0);
    right.name = "HDMI-2";
    return ShareableContent{{left, right}, {}};
}

struct PartCase {
    const char* what;
    QString source;
    std::optional<QRect> area; // the remembered one
    // expected: the display filter's id and area, and the picture's size;
    // or the RecError's message start
    uint32_t displayID;
    QRect filterArea;
    QSize size;
    // Last and with a default, so rows that succeed can leave it out. When it is set, the expected
    // id, area and size are not compared.
    const char* error = nullptr;
};

void PrintTo(const PartCase& c, std::ostream* os)
{
    *os << c.what;
}

class MakeFilterScreenParts : public testing::TestWithParam<PartCase> {
protected:
    // The source and the area chosen here are not the next test's: written
    // out first (the store writes on the event loop's next turn), then gone.
    void TearDown() override
    {
        // Order matters: if the settings were cleared first, a write still waiting for the event
        // loop could bring the values back for the next test.
        testenv::spin(std::chrono::milliseconds(10));
        testenv::clearSettings();
    }
};

TEST_P(MakeFilterScreenParts, RecordAMonitorOrTheAreaClippedToTheScreenWithEvenSides)
{
    const PartCase& c = GetParam();
    testenv::clearSettings(); // no area from an earlier case
    auto screen = std::make_shared<FakeScreenService>();
    screen->permitted = false;
    Recorder rec(withScreen(screen));
    // Without an area nothing is chosen at all, and the row for a missing area depends on that, as
    // well as on the settings cleared above.
    if (c.area)
        rec.chooseArea(*c.area);
    rec.setSourceID(c.source);
    if (c.error) {
        try {
            rec.makeFilter(twoMonitors());
            ADD_FAILURE() << "no error";
        } catch (const RecError& e) {
            // Only the start is compared, so the advice that follows in the message can be
            // reworded without touching the table.
            EXPECT_TRUE(e.message.startsWith(c.error)) << e.message.toStdString();
        }
        return;
    }
    const Recorder::FilterResult r = rec.makeFilter(twoMonitors());
    EXPECT_FALSE(r.isWindow);
    EXPECT_EQ(r.filter.displayID, c.displayID);
    EXPECT_EQ(r.filter.area, c.filterArea);
    EXPECT_EQ(QSize(r.width, r.height), c.size);
}

// Expected for an area even when it lies within one monitor, as 640 x 480 at (10, 20) does: areas
// are counted from the corner of the whole screen, not of a monitor.
constexpr uint32_t kEvery = platform::ContentFilter::kEveryDisplay;

// Clipping keeps the part on the screen: 400 x 300 at (3000, 1000) would reach 3400 and 1300, the
// screen ends at 3200 and 1080, so 200 x 80 is left. Rounding to even takes from the right and the
// bottom, so 641 x 481 keeps its corner at (10, 20). An area starting at 4000 has nothing left and
// is an error. A whole monitor carries an empty area.
INSTANTIATE_TEST_SUITE_P(
    Table, MakeFilterScreenParts,
    testing::Values(
        PartCase{"a monitor by its name", "screen#monitor:HDMI-2", {}, 6, {}, {1920, 1080}},
        PartCase{"a monitor that is gone", "screen#monitor:VGA-1", {}, 0, {}, {}, "The monitor VGA-1 is not connected"},
        PartCase{"an area inside", "screen#area", QRect(100, 50, 1280, 720), kEvery, {100, 50, 1280, 720}, {1280, 720}},
        PartCase{"an area across both monitors", "screen#area", QRect(1000, 0, 600, 400), kEvery,
                 {1000, 0, 600, 400}, {600, 400}},
        PartCase{"an odd area loses its last column and row", "screen#area", QRect(10, 20, 641, 481), kEvery,
                 {10, 20, 640, 480}, {640, 480}},
        PartCase{"an area larger than the screen is the screen", "screen#area", QRect(-50, -50, 4000, 2000), kEvery,
                 {0, 0, 3200, 1080}, {3200, 1080}},
        PartCase{"an area over the edge keeps what is on the screen", "screen#area", QRect(3000, 1000, 400, 300),
                 kEvery, {3000, 1000, 200, 80}, {200, 80}},
        PartCase{"an area off the screen", "screen#area", QRect(4000, 0, 100, 100), 0, {}, {},
                 "The area of the screen is no longer on the screen"},
        PartCase{"no area chosen", "screen#area", std::nullopt, 0, {}, {}, "No area of the screen is chosen"}),
    [](const auto& info) {
        // Test names may hold only letters, digits and underscores, so "a monitor by its name"
        // becomes a_monitor_by_its_name. Names must also differ within the suite: two rows that
        // differ in punctuation alone would clash.
        std::string name = info.param.what;
        for (char& ch : name)
            if (!std::isalnum(static_cast<unsigned char>(ch)))
                ch = '_';
        return name;
    });

// The portal tells the shared monitor's size once bound: the area is clipped
// to it again.
TEST(MakeFilter, AnAreaIsClippedAgainToTheMonitorTheDesktopShares)
{
    // The area would reach 1000 + 1280 = 2280 across and 600 + 720 = 1320 down. The shared monitor
    // ends at 1920 and 1080, which leaves 920 x 480. The call fills in the picture's size too,
    // which was not set before.
    FilterResult r;
    r.filter.area = QRect(1000, 600, 1280, 720);
    clipAreaToShared(r, QSize(1920, 1080));
    EXPECT_EQ(r.filter.area, QRect(1000, 600, 920, 480));
    EXPECT_EQ(QSize(r.width, r.height), QSize(920, 480));
    FilterResult off;
    // Starts at 2000, right of the 1920 columns, so nothing is left to record and the call throws
    // instead of giving an empty picture.
    off.filter.area = QRect(2000, 0, 100, 100);
    EXPECT_THROW(clipAreaToShared(off, QSize(1920, 1080)), RecError);
}

TEST(MakeFilter, WithoutAScreenServiceIsAPlatformError)
{
    // No services at all, so there is no screen service to ask. The listing does hold a display,
    // which keeps the "No display found" error, a RecError, from being the one thrown.
    Recorder rec({});
    rec.setSourceID("screen");
    EXPECT_THROW(rec.makeFilter(ShareableContent{{fakeDisplay(800, 600, 1)}, {}}), platform::PlatformError);
}

} // namespace
