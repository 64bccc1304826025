// Takes of the entire screen through the ScreenCast portal with the picture
// settings of the settings file: the rate the portal's PipeWire stream is
// asked for and the pictures it really sent, and the pointer drawn in by the
// desktop or left out through the portal's cursor mode. On GNOME and sway
// (whose headless output cannot leave the pointer out); KWin here cannot
// stream (see WaylandDesktop.h).

#include "wayland/WaylandCaptureTest.h"

#include <QPoint>
#include <QProcess>
#include <QRect>

#include <algorithm>
#include <cstdio>

using namespace waylandtest;

namespace {

// The part of a take whose pictures are counted: away from its start and stop.
constexpr double kCountFromSeconds = 1.0;
constexpr double kCountToSeconds = 3.0;
constexpr auto kFormatTakeLength = 4s;
// A loaded machine may miss a picture now and then; more than this many
// fewer is a wrong rate.
constexpr double kMostMissedShare = 0.05;
// How the log says the rate the desktop agreed to.
const QString kAgreedRatePattern = R"(portal stream is \d+ x \d+ pixels, at most ([\d.]+) pictures a second)";
// The fixture's square moves every 8 ms, faster than any rate asked, so each
// picture the desktop sends is a new one.
constexpr int kAnimationStepMs = 8;

// True when the desktop sends as many pictures as it agreed to: sway in
// software does (56 of 60 a second here), GNOME Shell in software on a busy
// machine sends 24 of 30 and 34 of 60, too close to 30 to tell one rate from
// the other by the pictures alone; its agreed rate still tells.
bool keepsUpWithItsRate()
{
    return currentDesktop() == Desktop::sway;
}

// A picture per interval of `rate` in the middle of the movie (the newest
// the desktop sent), and at more than 30 a second, from a desktop that keeps
// up, more new pictures than a stream at 30 could bring.
void expectPicturesAtTheRate(const QString& movie, int rate)
{
    const std::vector<double> shown = movieprobe::pictureTimes(movie);
    const auto counted = std::count_if(shown.begin(), shown.end(),
                                       [](double t) { return t >= kCountFromSeconds && t < kCountToSeconds; });
    const double seconds = kCountToSeconds - kCountFromSeconds;
    const double expected = rate * seconds;
    EXPECT_LE(double(counted), expected + 1);
    EXPECT_GE(double(counted), expected * (1 - kMostMissedShare));
    const int changed = movieprobe::changedPictures(movie, kCountFromSeconds, kCountToSeconds);
    std::printf("%d a second asked: %lld pictures in %.0f s, %d of them new\n", rate, static_cast<long long>(counted),
                seconds, changed);
    if (rate > 30 && keepsUpWithItsRate()) {
        EXPECT_GT(changed, 30 * seconds + 1);
    }
}

struct RateCase {
    const char* setting; // none: the default
    int framesPerSecond;
};

void PrintTo(const RateCase& c, std::ostream* os)
{
    *os << (c.setting ? c.setting : "default");
}

class WaylandTakeRateTest : public WaylandCaptureTest, public testing::WithParamInterface<RateCase> {};

// The portal's stream is asked for the take's rate and agrees to it; the
// movie holds a picture per interval of that rate (the newest the desktop
// sent), and at 60 a desktop that keeps up sent more new pictures than 30 a
// second.
TEST_P(WaylandTakeRateTest, TheScreenIsRecordedAtTheChosenRate)
{
    SKIP_WITHOUT_PORTAL_STREAMS();
    if (GetParam().setting)
        Settings().setString("frameRate", GetParam().setting);
    openDesktop("wayland", "screen", {"--animate", "--animate-every", QString::number(kAnimationStepMs)});
    recordChoosingFirstEntry();
    ASSERT_TRUE(MervaneProcess::waitForLog("  message: Recording Entire Screen", kStartTimeout));
    testenv::spin(kFormatTakeLength);
    ASSERT_EQ(app_->launchWith({"--stop"}, kAnswerTimeout).value_or(MervaneProcess::Launch{}).exitCode, 0);
    ASSERT_TRUE(MervaneProcess::waitForLog("  message: Saved Mervane ", kSaveTimeout));

    const int rate = GetParam().framesPerSecond;
    // The desktop agreed to send that often at most, as the stream's format says.
    EXPECT_DOUBLE_EQ(testenv::loggedSeconds(kAgreedRatePattern), rate);

    ASSERT_EQ(savedMovies().size(), 1);
    expectPicturesAtTheRate(moviePath(savedMovies().first()), rate);
}

INSTANTIATE_TEST_SUITE_P(Rates, WaylandTakeRateTest, testing::Values(RateCase{nullptr, 30}, RateCase{"60", 60}));

struct CursorCase {
    const char* setting; // none: the default
    bool shown;
};

void PrintTo(const CursorCase& c, std::ostream* os)
{
    *os << (c.setting ? c.setting : "default");
}

class WaylandTakeCursorTest : public WaylandCaptureTest, public testing::WithParamInterface<CursorCase> {};

// The desktop's pointer put at a place and kept there for as long as this
// lives: sway hides its pointer once the last pointing device is gone, and
// the test desktop has none but desktop_input's while it runs.
class HeldPointer {
public:
    explicit HeldPointer(QPoint place)
    {
        const QString click = QString("click:%1,%2").arg(place.x()).arg(place.y());
        process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process_.start(MERVANE_BINARY_DIR "/tests/fixtures/desktop_input", {click, "wait:600000"});
        placed_ = testenv::waitUntil([&] { return process_.canReadLine() || process_.waitForReadyRead(50); },
                                     kAnswerTimeout) &&
                  process_.readLine().trimmed() == click.toUtf8();
    }
    ~HeldPointer()
    {
        process_.kill();
        process_.waitForFinished(3000);
    }
    bool placed() const { return placed_; }

private:
    QProcess process_;
    bool placed_ = false;
};

// Where the pointer is put: inside one of the other window's blocks, away
// from their edges, as each test desktop places that window (sway at
// 150,240 by its configuration, GNOME 43 at the left of the program's,
// GNOME 48 in the middle).
QPoint pointerPlace()
{
    if (currentDesktop() == Desktop::sway)
        return {350, 390};
    if (gnomeShellMajor() >= 48)
        return {600, 400};
    return {355, 350};
}

// The pointer, put over a block of the other window while the screen is
// recorded: drawn into the movie by the desktop unless the settings hide it.
// The pointer's arrow lies right of and below its tip: the 21-pixel square
// from just above and left of the tip holds it, and a ring well outside that
// square shows the block's own colour.
TEST_P(WaylandTakeCursorTest, ThePointerIsInTheMovieUnlessHidden)
{
    SKIP_WITHOUT_PORTAL_STREAMS();
    if (!GetParam().shown && currentDesktop() == Desktop::sway)
        GTEST_SKIP() << "wlroots draws a software pointer into the output itself, and its headless backend has no "
                        "other: screencopy, and so sway's portal, cannot leave it out";
    if (GetParam().setting)
        Settings().setString("showCursor", GetParam().setting);
    openDesktop("wayland", "screen");
    recordChoosingFirstEntry();
    ASSERT_TRUE(MervaneProcess::waitForLog("  message: Recording Entire Screen", kStartTimeout));
    const QPoint pointer = pointerPlace();
    const HeldPointer held(pointer);
    ASSERT_TRUE(held.placed());
    testenv::spin(kTakeLength);
    ASSERT_EQ(app_->launchWith({"--stop"}, kAnswerTimeout).value_or(MervaneProcess::Launch{}).exitCode, 0);
    ASSERT_TRUE(MervaneProcess::waitForLog("  message: Saved Mervane ", kSaveTimeout));

    ASSERT_EQ(savedMovies().size(), 1);
    const QString movie = moviePath(savedMovies().first());
    const QImage picture = movieprobe::picture(movie, movieprobe::durationSeconds(movie) - 1.0);
    ASSERT_EQ(picture.size(), QSize(1920, 1080));
    const QRect arrow(pointer - QPoint(4, 4), QSize(21, 21));
    const QRect ring = arrow.adjusted(-20, -20, 20, 20);
    const QRgb block = picture.pixel(ring.topLeft());
    int offBlock = 0;
    for (int x = ring.left(); x <= ring.right(); ++x)
        for (const int y : {ring.top(), ring.bottom()})
            offBlock += !nearColour(picture.pixel(x, y), block);
    for (int y = ring.top(); y <= ring.bottom(); ++y)
        for (const int x : {ring.left(), ring.right()})
            offBlock += !nearColour(picture.pixel(x, y), block);
    ASSERT_EQ(offBlock, 0) << "the pointer is not inside one plain block of the other window";

    int notBlock = 0;
    for (int y = arrow.top(); y <= arrow.bottom(); ++y)
        for (int x = arrow.left(); x <= arrow.right(); ++x)
            notBlock += !nearColour(picture.pixel(x, y), block);
    std::printf("pointer at %d,%d: %d pixels of the block's colour changed\n", pointer.x(), pointer.y(), notBlock);
    if (GetParam().shown)
        EXPECT_GT(notBlock, 10);
    else
        EXPECT_EQ(notBlock, 0);
}

INSTANTIATE_TEST_SUITE_P(Cursor, WaylandTakeCursorTest,
                         testing::Values(CursorCase{nullptr, true}, CursorCase{"false", false}));

} // namespace
