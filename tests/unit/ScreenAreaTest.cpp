/*
 * Checks the geometry, text and naming behind recording a part of the screen. An area is cut to
 * the screen, its size is made even, its text form is written and read back, and a picture is
 * placed unscaled in a frame; the last tests cover how monitors, areas and applications are
 * labelled. Most tests walk a table of inputs and expected results, and no test depends on what
 * another one left behind.
 */
#include "platform/screen/FrameScaler.h"
#include "platform/screen/ScreenArea.h"
#include "recorder/AreaText.h"
#include "sources/ScreenSources.h"
#include "sources/SourceID.h"
#include "unit/FakeScreenService.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using platform::AreaCut;

const QRect kScreen(0, 0, 1920, 1080);

// The expected cut has two parts: the rectangle of the screen that is kept, and the point inside
// the area where its top left corner lands.
struct CutCase {
    const char* what;
    QRect area;
    AreaCut expected;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of CutCase.
// Failures then show the case's description instead of its raw bytes.
void PrintTo(const CutCase& c, std::ostream* os)
{
    *os << c.what;
}

class AreaCuts : public testing::TestWithParam<CutCase> {};

TEST_P(AreaCuts, KeepWhatTheScreenHoldsWhereItLiesInTheArea)
{
    const CutCase& c = GetParam();
    EXPECT_EQ(platform::cutArea(c.area, kScreen), c.expected);
}

// For the top left corner, the area covers x from -40 to 159 and y from -30 to 69. The screen
// holds 0 to 159 and 0 to 69 of that, which is 160 x 70, placed 40 right and 30 down in the area.
// Columns of the screen end at 1919, so an area starting at 1920 shares nothing with it and gives
// the empty cut.
INSTANTIATE_TEST_SUITE_P(
    Table, AreaCuts,
    testing::Values(CutCase{"inside", {100, 50, 1280, 720}, {{100, 50, 1280, 720}, {0, 0}}},
                    CutCase{"the whole screen", kScreen, {kScreen, {0, 0}}},
                    CutCase{"larger than the screen", {-100, -50, 2200, 1300}, {kScreen, {100, 50}}},
                    CutCase{"over the right edge", {1600, 100, 640, 480}, {{1600, 100, 320, 480}, {0, 0}}},
                    CutCase{"over the top left corner", {-40, -30, 200, 100}, {{0, 0, 160, 70}, {40, 30}}},
                    CutCase{"wholly off the screen", {2000, 0, 100, 100}, {}},
                    CutCase{"touching the edge from outside", {1920, 0, 100, 100}, {}}));

// Each side goes down to the next even number, so 1281 x 721 becomes 1280 x 720. A side of 1 or 0
// would leave nothing, and then the whole size is refused as a default QSize, however long the
// other side is.
TEST(EvenPictureSize, RoundsEachSideDownAndRefusesLessThanTwoPixels)
{
    const struct {
        QSize in;
        QSize out;
    } cases[] = {{{1280, 720}, {1280, 720}}, {{1281, 721}, {1280, 720}}, {{3, 5}, {2, 4}},
                 {{2, 2}, {2, 2}},           {{1, 400}, {}},              {{400, 0}, {}}};
    for (const auto& c : cases)
        EXPECT_EQ(platform::evenPictureSize(c.in), c.out) << c.in.width() << " x " << c.in.height();
}

// The round trip covers negative offsets and sides of 65535. It would pass with any reversible
// form, so the last check pins the form itself: width x height, then x and y.
TEST(AreaText, WritesTheGeometryFormAndReadsItBack)
{
    for (const QRect& r : {QRect(100, 50, 1280, 720), QRect(-20, -1, 2, 2), QRect(0, 0, 65535, 65535)}) {
        const QString text = AreaText::write(r);
        EXPECT_FALSE(text.contains(',')) << text.toStdString();
        EXPECT_EQ(AreaText::read(text), r) << text.toStdString();
    }
    EXPECT_EQ(AreaText::write(QRect(100, 50, 1280, 720)), "1280x720+100+50");
}

TEST(AreaText, AnythingElseReadsAsNoArea)
{
    for (const char* text : {"", "1280x720", "1280x720+100", "0x720+0+0", "1280x0+0+0", "-1280x720+0+0",
                             "1280 x 720 + 0 + 0", "1280x720+0+0+0", "100000x720+0+0", "1280,720,0,0", "axb+c+d"})
        EXPECT_EQ(AreaText::read(text), std::nullopt) << text;
    // Blanks and a newline around the text are accepted, while the blanks inside it in the table
    // above are not.
    EXPECT_EQ(AreaText::read(" 640x480+1+2 \n"), QRect(1, 2, 640, 480));
}

// A 2 x 2 picture of distinct pixels, placed in a 4 x 3 frame.
TEST(FramePlace, CopiesUnscaledAtTheOffsetOnBlackAndCutsAtTheEdges)
{
    std::vector<uint32_t> source{0x11111111, 0x22222222, 0x33333333, 0x44444444};
    // The image points into `source` and owns nothing, so the vector must stay alive and keep its
    // size. The stride of 8 is two pixels of four bytes.
    const platform::BgrxImage from{reinterpret_cast<uint8_t*>(source.data()), 2, 2, 8};
    // The frame is four pixels wide, so a pixel at (x, y) has index 4y + x. Placed at (1, 1), the
    // first source row lands at 5 and 6 and the second at 9 and 10. At (3, 2) only the first pixel
    // fits, at index 11; at (-1, -1) only the last one does, at index 0.
    const struct {
        QPoint at;
        std::vector<uint32_t> expected;
    } cases[] = {
        {{1, 1}, {0, 0, 0, 0, 0, 0x11111111, 0x22222222, 0, 0, 0x33333333, 0x44444444, 0}},
        {{3, 2}, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x11111111}},
        {{-1, -1}, {0x44444444, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {{5, 0}, std::vector<uint32_t>(12, 0)},
    };
    for (const auto& c : cases) {
        // The frame starts with a value that no case expects, so a pixel that `place` fails to
        // turn black shows up in the comparison.
        std::vector<uint32_t> frame(12, 0xdeadbeef);
        platform::FrameScaler::place(from, platform::BgrxImage{reinterpret_cast<uint8_t*>(frame.data()), 4, 3, 16},
                                     c.at);
        EXPECT_EQ(frame, c.expected) << c.at.x() << ", " << c.at.y();
    }
}

TEST(ScreenSources, OffersMonitorsByNameOnlyWhenThereAreSeveral)
{
    platform::DisplayInfo left = fakeDisplay(1280, 1024, 1, 5);
    left.name = "DP-1";
    platform::DisplayInfo right = fakeDisplay(2560, 1440, 1, 6);
    right.name = "HDMI-2";
    right.pixelFrame.moveTo(1280, 0);
    platform::DisplayInfo unnamed = fakeDisplay(800, 600, 1, 7);

    // The number of displays decides, not the number of names: one named display alone gives an
    // empty list, yet the same display beside an unnamed one is offered. The unnamed one is left
    // out, as it has no name to be chosen by.
    EXPECT_TRUE(ScreenSources::monitors({{left}, {}}).isEmpty());
    EXPECT_EQ(ScreenSources::monitors({{left, right}, {}}),
              (QList<MonitorSource>{{"DP-1", {1280, 1024}}, {"HDMI-2", {2560, 1440}}}));
    EXPECT_EQ(ScreenSources::monitors({{left, unnamed}, {}}), (QList<MonitorSource>{{"DP-1", {1280, 1024}}}));
    EXPECT_EQ(ScreenSources::monitorLabel({"DP-1", {2560, 1440}}), QString::fromUtf8("DP-1 (2560\u00d71440)"));
    EXPECT_EQ(ScreenSources::areaLabel({1280, 720}), QString::fromUtf8("Area (1280\u00d7720)"));
}

// A window id goes by its application's name, with the "#win:" part cut off. A monitor prefix
// without a name after it is no monitor, so the whole text is taken for an application's name.
TEST(ScreenSources, NamesAndOpeningWordsOfEachKindOfSource)
{
    const struct {
        QString id;
        QString shortName;
        QString opening;
        bool screenPart;
    } cases[] = {
        {SourceID::screen, "Screen", "Recording the entire screen.", true},
        {SourceID::area, "Area", "Recording an area of the screen.", true},
        {SourceID::monitor("DP-1"), "DP-1", "Recording the monitor DP-1.", true},
        {"ChatGPT", "ChatGPT", "Recording ChatGPT.", false},
        {"ChatGPT#win:42", "ChatGPT", "Recording ChatGPT.", false},
        // Only the exact forms are parts of the screen.
        {"screen#monitor:", "screen#monitor:", "Recording screen#monitor:.", false},
        {"screens", "screens", "Recording screens.", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ScreenSources::shortName(c.id), c.shortName) << c.id.toStdString();
        EXPECT_EQ(ScreenSources::openingText(c.id).english(), c.opening) << c.id.toStdString();
        EXPECT_EQ(SourceID::isScreenPart(c.id), c.screenPart) << c.id.toStdString();
    }
    // A monitor's name may itself contain "#win:", so the name is whatever follows the prefix and
    // must not be cut as a window id would be.
    EXPECT_EQ(SourceID::monitorName(SourceID::monitor("a#win:1")), "a#win:1");
}

} // namespace
