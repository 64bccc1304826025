/*
 * Checks the size rule for preview stills, then the Recorder's repeated capture of them against a
 * fake screen. StillService slows down and counts the preview's snapshots and remembers the last
 * capture request; PreviewTest hands it to the Recorder with a made-up desktop. Some tests run a
 * single capture through RecorderTestAccess and wait for it. Others start the loop, by showing a
 * RecorderView or calling setPreviewActive, and spin the event loop while it runs.
 */
#include "platform/core/PlatformError.h"
#include "recorder/PreviewSize.h"
#include "recorder/Recorder.h"
#include "support/RecorderTestAccess.h"
#include "support/TestEnvironment.h"
#include "ui/RecorderView.h"
#include "unit/FakeScreenService.h"

#include <QFile>

#include <gtest/gtest.h>

#include <mutex>
#include <thread>

namespace {

struct SizeCase {
    QSize source;
    QSize still;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// SizeCase. Failures then show the source size instead of raw bytes.
void PrintTo(const SizeCase& c, std::ostream* os)
{
    *os << c.source.width() << "x" << c.source.height();
}

class PreviewSizeRule : public testing::TestWithParam<SizeCase> {};

TEST_P(PreviewSizeRule, CapsTheWidthAt760AndNeverEnlarges)
{
    EXPECT_EQ(previewSize(GetParam().source.width(), GetParam().source.height()), GetParam().still);
}

// Height follows the width and is cut to a whole number: 1800 * 760 / 2880 is 475, and 1080 * 760
// / 1920 is 427.5, giving 427. Neither side goes below 2, as 3000x2 (which would scale to a height
// of 0) and 0x0 show. Widths of 760 or less stay as they are.
INSTANTIATE_TEST_SUITE_P(Sources, PreviewSizeRule,
                         testing::Values(SizeCase{{2880, 1800}, {760, 475}}, SizeCase{{1920, 1080}, {760, 427}},
                                         SizeCase{{600, 400}, {600, 400}}, SizeCase{{3000, 2}, {760, 2}},
                                         SizeCase{{760, 100}, {760, 100}}, SizeCase{{0, 0}, {2, 2}}));

} // namespace

// --- the loop and the renewal, over a made-up screen ---------------------------------------

using namespace std::chrono_literals;
using T = RecorderTestAccess;

namespace {

// Serves stills of the asked size, counts the preview's snapshots (those of
// on-screen windows only) and how many of them ever ran at once. Each such
// snapshot takes a while, so two loops would overlap.
class StillService : public FakeScreenService {
public:
    static constexpr auto kSnapshotTime = 100ms;

    std::atomic<int> passes{0};
    std::atomic<int> inFlight{0};
    std::atomic<int> maxInFlight{0};
    std::atomic<bool> failStill{false};

    platform::ShareableContent shareableContent(bool excludeDesktopWindows, bool onScreenWindowsOnly) override
    {
        // Only the preview's combination of flags is slowed and counted; other requests go
        // straight to the fake.
        const bool preview = !excludeDesktopWindows && onScreenWindowsOnly;
        if (!preview)
            return FakeScreenService::shareableContent(excludeDesktopWindows, onScreenWindowsOnly);
        ++passes;
        const int now = ++inFlight;
        // Raises the maximum to now without ever lowering it. When another thread gets in between,
        // the failed exchange reloads seen, and the loop ends once the stored maximum is no longer
        // below now.
        for (int seen = maxInFlight; now > seen && !maxInFlight.compare_exchange_weak(seen, now);) {
        }
        std::this_thread::sleep_for(kSnapshotTime);
        --inFlight;
        return FakeScreenService::shareableContent(excludeDesktopWindows, onScreenWindowsOnly);
    }

    QImage captureImage(const platform::ContentFilter& filter, const platform::StreamConfiguration& config) override
    {
        {
            // A capture may run on another thread than the test that reads lastConfig().
            std::lock_guard lock(mutex_);
            lastFilter_ = filter;
            lastConfig_ = config;
        }
        if (failStill)
            throw platform::PlatformError("the window went away");
        // The still has exactly the size asked for, so the size of rec.preview() reveals what the
        // Recorder requested.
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

// One display and two windows of different apps. The first app is the source a fresh Recorder
// starts with, so a test can capture without choosing one.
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
        // The chosen source is a saved setting and would otherwise carry over from an earlier
        // test.
        testenv::clearSettings();
        screen->setContent(desktop());
    }
    platform::Services services()
    {
        platform::Services s;
        s.screen = screen;
        return s;
    }
    // Shared with the Recorder under test. GoogleTest builds a new fixture for each test, so the
    // counters start at zero.
    std::shared_ptr<StillService> screen = std::make_shared<StillService>();
};

TEST_F(PreviewTest, ARenewalTakesAStillOfTheSourceWithoutCursorAtMost760Wide)
{
    Recorder rec(services());
    QCoro::waitFor(T::capturePreview(rec));
    ASSERT_TRUE(rec.preview().has_value());
    EXPECT_EQ(rec.preview()->size(), QSize(760, 427));
    const auto config = screen->lastConfig();
    ASSERT_TRUE(config.has_value());
    EXPECT_FALSE(config->showsCursor);
    EXPECT_TRUE(config->ignoreShadowsSingleWindow);
    ASSERT_EQ(rec.apps().size(), 2);

    rec.setSourceID("screen");
    QCoro::waitFor(T::capturePreview(rec));
    // Shadows are ignored for a single window, not when the source is the whole screen.
    EXPECT_FALSE(screen->lastConfig()->ignoreShadowsSingleWindow);
    EXPECT_EQ(rec.preview()->size(), QSize(760, 427));

    rec.setSourceID("Notes");
    QCoro::waitFor(T::capturePreview(rec));
    // Narrower than 760, so the window keeps its own size.
    EXPECT_EQ(rec.preview()->size(), QSize(600, 400));
}

TEST_F(PreviewTest, EveryFailureLeavesNoPicture)
{
    Recorder rec(services());
    const std::vector<std::pair<const char*, std::function<void()>>> failures{
        {"no permission", [&] { screen->permitted = false; }},
        {"snapshot error", [&] { screen->failSnapshot = true; }},
        {"the source is not open", [&] { rec.setSourceID("Text Editor"); }},
        {"the still fails", [&] { screen->failStill = true; }},
        {"the source is this program", [&] { rec.setSourceID(QCoreApplication::applicationName()); }},
    };
    for (const auto& [name, fail] : failures) {
        // Each case first undoes the previous one and captures successfully. The picture is
        // therefore there beforehand, and its absence afterwards can only come from this failure.
        screen->permitted = true;
        screen->failSnapshot = false;
        screen->failStill = false;
        rec.setSourceID("ChatGPT");
        QCoro::waitFor(T::capturePreview(rec));
        ASSERT_TRUE(rec.preview().has_value()) << name;
        fail();
        QCoro::waitFor(T::capturePreview(rec));
        EXPECT_FALSE(rec.preview().has_value()) << name;
    }
}

TEST_F(PreviewTest, TheAppListIsReassignedOnlyWhenItChanged)
{
    Recorder rec(services());
    testenv::spin(300ms); // the construction's own refresh of the list
    int appChanges = 0;
    QObject::connect(&rec, &Recorder::willChange, [&](Recorder::Property p) {
        if (p == Recorder::Property::apps)
            ++appChanges;
    });
    QCoro::waitFor(T::capturePreview(rec));
    QCoro::waitFor(T::capturePreview(rec));
    EXPECT_EQ(appChanges, 0);
    platform::ShareableContent more = desktop();
    more.windows << fakeWindow(9, "Terminal", 700, 500, "sh");
    screen->setContent(more);
    QCoro::waitFor(T::capturePreview(rec));
    // The added window brings a new app, and the list is announced once for it; the two captures
    // of an unchanged desktop announced nothing.
    EXPECT_EQ(appChanges, 1);
    EXPECT_EQ(rec.apps().size(), 3);
}

TEST_F(PreviewTest, ShowingAndHidingQuicklyNeverRunsTwoLoopsAndHidingEndsTheLoop)
{
    Recorder rec(services());
    {
        RecorderView view(&rec);
        // Each show and hide lasts 30 ms, less than the 100 ms of a snapshot, so the next show
        // arrives while the first pass is still running. A second loop started then would push
        // maxInFlight to 2.
        for (int i = 0; i < 5; ++i) {
            view.show();
            testenv::spin(30ms);
            view.hide();
            testenv::spin(30ms);
        }
        view.show();
        testenv::spin(2500ms);
        EXPECT_TRUE(T::previewLoopRunning(rec));
        EXPECT_EQ(screen->maxInFlight, 1);
        // One loop renews about once a second plus the time a pass takes.
        EXPECT_GE(screen->passes, 2);
        // Counts the flicker too: about 2.8 s at roughly 1.1 s a round makes around three passes.
        EXPECT_LE(screen->passes, 4);
        view.hide();
    }
    // The loop ends after the pass in progress and one more pause.
    ASSERT_TRUE(testenv::waitUntil([&] { return !T::previewLoopRunning(rec); }, 3s));
    const int passes = screen->passes;
    // Longer than one round, so a loop still alive would have added a pass.
    testenv::spin(1500ms);
    EXPECT_EQ(screen->passes, passes);
    EXPECT_EQ(screen->maxInFlight, 1);
}

TEST_F(PreviewTest, ALoopOutlivingItsRecorderStopsQuietly)
{
    auto rec = std::make_unique<Recorder>(services());
    rec->setPreviewActive(true);
    testenv::spin(50ms); // the first pass is waiting for its snapshot
    // Destroys the Recorder while its loop is suspended. The loop must notice this when it resumes
    // and must not touch the Recorder again.
    rec.reset();
    testenv::spin(1500ms);
    EXPECT_LE(screen->passes, 1);
}

} // namespace
