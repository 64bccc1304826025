// An area of the screen on a Wayland desktop: cut from the monitor the
// portal shares. The other application's window shows the fixture's four
// blocks wherever the desktop placed it; a take of the entire screen finds
// them, and a take of an area across them must hold exactly what the screen
// showed there.

#include "wayland/WaylandCaptureTest.h"

#include <QRect>
#include <QSet>

#include <optional>

#include <utility>

using namespace waylandtest;

namespace {

// Places compared between the two movies, across and down the area.
constexpr int kGridSteps = 8;
// Rows of the screen's picture looked along for the red block.
constexpr int kRowStepPx = 4;
// Pixels this far from a block's edge are that block's colour in the movies.
constexpr int kEdgeMarginPx = 8;

bool reddish(QRgb p)
{
    return qRed(p) > 200 && qGreen(p) < 60 && qBlue(p) < 60;
}

// The longest run of red pixels along a line of the picture, as (first, last).
template <typename At> std::pair<int, int> longestRedRun(int length, At at)
{
    std::pair<int, int> best{-1, -2};
    int from = -1;
    for (int i = 0; i <= length; ++i) {
        const bool red = i < length && reddish(at(i));
        if (red && from < 0)
            from = i;
        if (!red && from >= 0) {
            if (i - 1 - from > best.second - best.first)
                best = {from, i - 1};
            from = -1;
        }
    }
    return best;
}

// The red block's rectangle in the picture of the screen: of the red
// rectangles found from a run across a row and the run down its middle, the
// largest. The program's own red marks (its preview's frame, its buttons)
// are thin or small.
QRect redBlock(const QImage& screen)
{
    QRect best;
    for (int y = 0; y < screen.height(); y += kRowStepPx) {
        const auto across = longestRedRun(screen.width(), [&](int x) { return screen.pixel(x, y); });
        if (across.first < 0)
            continue;
        const int column = (across.first + across.second) / 2;
        const auto down = longestRedRun(screen.height(), [&](int row) { return screen.pixel(column, row); });
        const QRect found(QPoint(across.first, down.first), QPoint(across.second, down.second));
        if (qint64(found.width()) * found.height() > qint64(best.width()) * best.height())
            best = found;
    }
    return best;
}

TEST_F(WaylandCaptureTest, AnAreaIsCutFromTheMonitorThePortalShares)
{
    SKIP_WITHOUT_PORTAL_STREAMS();
    openDesktop("wayland", "screen");
    recordChoosingFirstEntry();
    recordAfterStart("  message: Recording Entire Screen");
    stopAndSave();
    ASSERT_NO_FATAL_FAILURE(expectOneMovieOfTheScreen());
    const QString wholeMovie = savedMovies().first();
    const QImage whole = movieprobe::picture(moviePath(wholeMovie), 1.5);
    const QRect red = redBlock(whole);
    ASSERT_GT(red.width(), 100) << "the window's blocks are not on the screen";

    // From the red block's middle, as large as the block: over all four
    // blocks, meeting at the area's middle.
    const QRect area(red.center(), red.size() / 2 * 2);
    app_.reset();
    Settings settings;
    settings.setString("area", QString("%1x%2+%3+%4").arg(area.width()).arg(area.height()).arg(area.x()).arg(area.y()));
    settings.setString("source", SourceID::area);
    source_ = SourceID::area;
    app_ = std::make_unique<MervaneProcess>();
    ASSERT_TRUE(MervaneProcess::waitForLogCount("  launch ", 2, kLaunchTimeout));
    testenv::spin(3s);
    recordChoosingFirstEntry();
    const QString label = QString("Area (%1\u00d7%2)").arg(area.width()).arg(area.height());
    recordAfterStart("  message: Recording " + label);
    stopAndSave();

    QStringList movies = savedMovies();
    movies.removeAll(wholeMovie);
    ASSERT_EQ(movies.size(), 1);
    const QString areaMovie = moviePath(movies.first());
    const QList<movieprobe::Stream> streams = movieprobe::streams(areaMovie);
    ASSERT_FALSE(streams.isEmpty());
    EXPECT_EQ(QSize(streams.first().width, streams.first().height), area.size());
    const QImage cut = movieprobe::picture(areaMovie, 1.5);
    ASSERT_EQ(cut.size(), area.size());

    // What the screen showed there, place by place where it showed one of the
    // fixture's coloured blocks (our own window, placed by the desktop, may
    // lie over some of them, its texts and meters changing from take to take,
    // and its light background is as near white as the white block); places
    // of the red block and of others, so that a picture cut from elsewhere,
    // or moved, differs.
    int compared = 0;
    int differing = 0;
    QSet<QRgb> blocks;
    const QList<QRgb> blockColours{qRgb(0xff, 0, 0), qRgb(0, 0xff, 0), qRgb(0, 0, 0xff)};
    const auto blockColourOf = [&](QRgb pixel) -> std::optional<QRgb> {
        for (const QRgb colour : blockColours)
            if (nearColour(pixel, colour))
                return colour;
        return std::nullopt;
    };
    for (int i = 0; i < kGridSteps; ++i)
        for (int j = 0; j < kGridSteps; ++j) {
            const QPoint at((2 * i + 1) * area.width() / (2 * kGridSteps), (2 * j + 1) * area.height() / (2 * kGridSteps));
            const std::optional<QRgb> shown = blockColourOf(whole.pixel(at + area.topLeft()));
            if (!shown)
                continue;
            ++compared;
            differing += !nearColour(cut.pixel(at), *shown);
            blocks.insert(*shown);
        }
    EXPECT_GE(compared, kGridSteps * kGridSteps / 8) << "the fixture's blocks are mostly hidden";
    EXPECT_EQ(differing, 0) << "of " << compared;
    EXPECT_TRUE(nearColour(cut.pixel(kEdgeMarginPx, kEdgeMarginPx), blockColours.first())) << "the red block's middle";
    EXPECT_GE(blocks.size(), 2) << "the area shows one block only";
}

} // namespace
