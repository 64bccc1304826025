/*
 * Tests the small still picture of the chosen source: the rule for its size, a single renewal, and
 * the loop that repeats renewals while the window is shown. A fake screen service hands out a
 * made-up desktop, draws plain stills and counts the preview's snapshots, so a second loop would
 * be noticed. The tests drive LivePreview directly, with StoredReports catching what it tells, or
 * go through Recorder and RecorderView. The loop tests run in real time: their waits are chosen
 * against the 100 ms of a snapshot and the pause of about a second between passes.
 */
#include "platform/core/PlatformError.h"
#include "recorder/LivePreview.h"
#include "recorder/PortalGate.h"
#include "recorder/PreviewSize.h"
#include "recorder/Recorder.h"
#include "recorder/SavedChoices.h"
#include "support/RecorderReports.h"
#include "support/StoredReports.h"
#include "support/TestEnvironment.h"
#include "ui/RecorderView.h"
#include "unit/FakeScreenService.h"

#include <QCoreApplication>
#include <QFile>

#include <gtest/gtest.h>

#include <mutex>
#include <thread>

namespace {

struct SizeCase {
    QSize source;
    QSize still;
};

void PrintTo(const SizeCase& c, std::ostream* os)
{
    *os << c.source.width() << "x" << c.source.height();
}

class PreviewSizeRule : public testing::TestWithParam<SizeCase> {};

TEST_P(PreviewSizeRule, CapsTheWidthAt760AndNeverEnlarges)
{
    EXPECT_EQ(previewSize(GetParam().source.width(), GetParam().source.height()), GetParam().still);
}

// 1920x1080 gives 760 * 1080 / 1920 = 427.5 and is expected as 427, so the height is rounded down.
// 3000x2 would come to half a pixel and is raised to 2, and 0x0 becomes 2x2: neither side of a
// still goes below 2.
INSTANTIATE_TEST_SUITE_P(Sources, PreviewSizeRule,
                         testing::Values(SizeCase{{2880, 1800}, {760, 475}}, SizeCase{{1920, 1080}, {760, 427}},
                                         SizeCase{{600, 400}, {600, 400}}, SizeCase{{3000, 2}, {760, 2}},
                                         SizeCase{{760, 100}, {760, 100}}, SizeCase{{0, 0}, {2, 2}}));

} // namespace

// --- the loop and the renewal, over a made-up screen ---------------------------------------

using namespace std::chrono_literals;

namespace {

// Serves stills of the asked size, counts the preview's snapshots (those of
// on-screen windows only) and how many of them ever ran at once. Each such
// snapshot takes a while, so two loops would overlap.
class StillService : public FakeScreenService {
public:
    static constexpr auto kSnapshotTime = 100ms;

    // The counters are atomic, and the last request is kept under a mutex, so that a test can read
    // them while a snapshot or still is made on another thread.
    std::atomic<int> passes{0};
    std::atomic<int> inFlight{0};
    std::atomic<int> maxInFlight{0};
    std::atomic<bool> failStill{false};

    platform::ShareableContent shareableContent(bool excludeDesktopWindows, bool onScreenWindowsOnly) override
    {
        // Only this pair of flags counts as the preview's snapshot; a request with other flags
        // passes through uncounted and without the delay.
        const bool preview = !excludeDesktopWindows && onScreenWindowsOnly;
        if (!preview)
            return FakeScreenService::shareableContent(excludeDesktopWindows, onScreenWindowsOnly);
        ++passes;
        const int now = ++inFlight;
        // Raises maxInFlight to now unless it is already as high. A failed exchange loads the
        // current value into seen and the comparison is made again: with now 2 and seen 1 it
        // stores 2, but if another thread stored 3 meanwhile it stops.
        for (int seen = maxInFlight; now > seen && !maxInFlight.compare_exchange_weak(seen, now);) {
        }
        std::this_thread::sleep_for(kSnapshotTime);
        --inFlight;
        return FakeScreenService::shareableContent(excludeDesktopWindows, onScreenWindowsOnly);
    }

    QImage captureImage(const platform::ContentFilter& filter, const platform::StreamConfiguration& config) override
    {
        {
            std::lock_guard lock(mutex_);
            lastFilter_ = filter;
            lastConfig_ = config;
        }
        // Thrown after the request was noted and the lock released, so lastConfig() also tells of
        // a still that failed.
        if (failStill)
            throw platform::PlatformError("the window went away");
        QImage still(config.width, config.height, QImage::Format_RGB32);
        still.fill(Qt::green);
        return still;
    }

    std::optional<platform::StreamConfiguration> lastConfig()
    {
        std::lock_guard lock(mutex_);
        return lastConfig_;
    }

private:
    std::mutex mutex_;
    std::optional<platform::ContentFilter> lastFilter_;
    std::optional<platform::StreamConfiguration> lastConfig_;
};

// The sizes are chosen for the size rule: the display and the ChatGPT window shrink from 1920x1080
// to 760x427, while the 600x400 Notes window keeps its size.
platform::ShareableContent desktop()
{
    platform::ShareableContent c;
    c.displays << fakeDisplay(1920, 1080, 1);
    c.windows << fakeWindow(7, "ChatGPT", 1920, 1080, "Chat") << fakeWindow(8, "Notes", 600, 400, "List");
    return c;
}

class PreviewTest : public testing::Test {
protected:
    void SetUp() override
    {
        testenv::clearSettings();
        choices.emplace(); // after the settings were cleared
        screen->setContent(desktop());
    }
    platform::Services services()
    {
        platform::Services s;
        s.screen = screen;
        return s;
    }
    void renew(LivePreview& preview) { QCoro::waitFor(preview.renew()); }

    std::shared_ptr<StillService> screen = std::make_shared<StillService>();
    std::optional<SavedChoices> choices;
    PortalGate portal;
    StoredReports told;
};

TEST_F(PreviewTest, ARenewalTakesAStillOfTheSourceWithoutCursorAtMost760Wide)
{
    LivePreview preview(services(), *choices, portal, told);
    renew(preview);
    ASSERT_TRUE(told.preview.has_value());
    EXPECT_EQ(told.preview->size(), QSize(760, 427));
    const auto config = screen->lastConfig();
    ASSERT_TRUE(config.has_value());
    EXPECT_FALSE(config->showsCursor);
    EXPECT_TRUE(config->ignoreShadowsSingleWindow);
    ASSERT_EQ(told.apps.size(), 2);

    // The screen is as large as the window before it, so the size cannot show that the new choice
    // was taken up. The shadow flag can: it is true for a window and false for the screen.
    choices->setSourceID("screen");
    renew(preview);
    EXPECT_FALSE(screen->lastConfig()->ignoreShadowsSingleWindow);
    EXPECT_EQ(told.preview->size(), QSize(760, 427));

    choices->setSourceID("Notes");
    renew(preview);
    EXPECT_EQ(told.preview->size(), QSize(600, 400));
}

TEST_F(PreviewTest, EveryFailureLeavesNoPicture)
{
    LivePreview preview(services(), *choices, portal, told);
    const std::vector<std::pair<const char*, std::function<void()>>> failures{
        {"no permission", [&] { screen->permitted = false; }},
        {"snapshot error", [&] { screen->failSnapshot = true; }},
        {"the source is not open", [&] { choices->setSourceID("Text Editor"); }},
        {"the still fails", [&] { screen->failStill = true; }},
        {"the source is this program", [&] { choices->setSourceID(QCoreApplication::applicationName()); }},
    };
    // Each round first undoes the previous failure and gets a picture. The empty result afterwards
    // then proves that a failed renewal takes the old picture away, and not that there never was
    // one.
    for (const auto& [name, fail] : failures) {
        screen->permitted = true;
        screen->failSnapshot = false;
        screen->failStill = false;
        choices->setSourceID("ChatGPT");
        renew(preview);
        ASSERT_TRUE(told.preview.has_value()) << name;
        fail();
        renew(preview);
        EXPECT_FALSE(told.preview.has_value()) << name;
    }
}

TEST_F(PreviewTest, TheRecorderTellsOfTheAppListOnlyWhenItChanged)
{
    Recorder rec(services());
    testenv::spin(300ms); // the construction's own refresh of the list
    int appChanges = 0;
    QObject::connect(&rec, &Recorder::willChange, [&](Recorder::Property p) {
        if (p == Recorder::Property::apps)
            ++appChanges;
    });
    const QList<AppSource> listed = rec.apps();
    ASSERT_EQ(listed.size(), 2);
    reports(rec).updateApps(listed);
    EXPECT_EQ(appChanges, 0);
    platform::ShareableContent more = desktop();
    more.windows << fakeWindow(9, "Terminal", 700, 500, "sh");
    reports(rec).updateApps(Recorder::buildApps(more));
    EXPECT_EQ(appChanges, 1);
    EXPECT_EQ(rec.apps().size(), 3);
}

TEST_F(PreviewTest, ShowingAndHidingQuicklyNeverRunsTwoLoopsAndHidingEndsTheLoop)
{
    Recorder rec(services());
    {
        RecorderView view(&rec);
        // Each step of 30 ms is shorter than the 100 ms snapshot, so the view hides and shows
        // again while a pass may still be running, which is when a second loop could start beside
        // the first.
        for (int i = 0; i < 5; ++i) {
            view.show();
            testenv::spin(30ms);
            view.hide();
            testenv::spin(30ms);
        }
        view.show();
        // Passes start about 1.1 s apart, so 2.5 s holds about three; the bounds of 2 and 4 leave
        // room for slow timers.
        testenv::spin(2500ms);
        EXPECT_TRUE(rec.previewActive());
        EXPECT_EQ(screen->maxInFlight, 1);
        // One loop renews about once a second plus the time a pass takes.
        EXPECT_GE(screen->passes, 2);
        EXPECT_LE(screen->passes, 4);
        view.hide();
    }
    EXPECT_FALSE(rec.previewActive());
    // The loop ends after the pass in progress and one more pause; then no
    // snapshot is taken any more.
    testenv::spin(1500ms);
    const int passes = screen->passes;
    testenv::spin(1500ms);
    EXPECT_EQ(screen->passes, passes);
    EXPECT_EQ(screen->maxInFlight, 1);
}

TEST_F(PreviewTest, TurningOffEndsTheLoopAndTurningOnAgainSoonKeepsIt)
{
    LivePreview preview(services(), *choices, portal, told);
    preview.setActive(true);
    testenv::spin(50ms);
    preview.setActive(false);
    preview.setActive(true); // before the loop looked: the same loop goes on
    EXPECT_TRUE(preview.isLooping());
    testenv::spin(1500ms);
    EXPECT_EQ(screen->maxInFlight, 1);
    preview.setActive(false);
    // isLooping() can stay true after setActive(false) until the loop itself notices, so the count
    // is taken only once the loop has ended.
    ASSERT_TRUE(testenv::waitUntil([&] { return !preview.isLooping(); }, 3s));
    const int passes = screen->passes;
    testenv::spin(1500ms);
    EXPECT_EQ(screen->passes, passes);
}

TEST_F(PreviewTest, ALoopOutlivingItsPreviewStopsQuietly)
{
    auto preview = std::make_unique<LivePreview>(services(), *choices, portal, told);
    preview->setActive(true);
    testenv::spin(50ms); // the first pass is waiting for its snapshot
    preview.reset();
    testenv::spin(1500ms);
    // A loop that went on would take a second snapshot within the 1.5 s, as its pause is only
    // about one second.
    EXPECT_LE(screen->passes, 1);
}

} // namespace
