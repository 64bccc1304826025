/*
 * Checks how SourceList turns snapshots of the screen into the choices a user sees, and how it
 * names and marks the chosen one. A test sets the content of the fake screen service, triggers a
 * refresh, and reads the outcome from the reports object that the list writes to. The chosen
 * source lives in SavedChoices, which the list consults at each question. Refreshes finish on the
 * event loop, so tests wait for them, and one test runs the same path through a whole Recorder.
 */
#include "recorder/Recorder.h"
#include "recorder/SavedChoices.h"
#include "recorder/SourceList.h"
#include "sources/BuildApps.h"
#include "support/FakeAudioDevices.h"
#include "support/StoredReports.h"
#include "support/TestEnvironment.h"
#include "unit/FakeScreenService.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {

using platform::ShareableContent;

// One title is exactly as long as the limit for a window's entry and the other is past it. The
// repeated digits of the longer one show where it was cut.
const QString k50 = QString("T").repeated(50);
const QString k60 = QString("0123456789").repeated(6);
const QString kDash = QStringLiteral(" \u2014 ");

// Notes: one window. ChatGPT: windows 7 (larger) and 9. Editor: two untitled
// windows of equal size. Long: one 60-character title, one 50-character one.
ShareableContent sampleContent()
{
    // The windows are out of order on purpose: 9 comes before the larger 7, so a list that kept
    // the snapshot's order would fail. Editor's two windows both cover 200000 pixels, which makes
    // them a tie in size.
    ShareableContent c;
    c.displays << fakeDisplay(1920, 1080, 1);
    c.windows << fakeWindow(3, "Notes", 600, 400, "Shopping") << fakeWindow(9, "ChatGPT", 800, 600, "Second")
              << fakeWindow(7, "ChatGPT", 1200, 800, "First") << fakeWindow(20, "Editor", 500, 400)
              << fakeWindow(21, "Editor", 400, 500) << fakeWindow(30, "Long", 900, 700, k60)
              << fakeWindow(31, "Long", 800, 600, k50);
    return c;
}

QStringList names(const QList<AppSource>& apps)
{
    QStringList result;
    for (const AppSource& app : apps)
        result << app.name;
    return result;
}

class SourceListTest : public testing::Test {
protected:
    // The fixture and the services share the fakes, so a test can change them after the list has
    // been built.
    std::shared_ptr<FakeScreenService> screen = std::make_shared<FakeScreenService>();
    std::shared_ptr<testenv::FakeAudioDevices> audio = std::make_shared<testenv::FakeAudioDevices>();
    // The list works on these two objects and not on copies, so they must outlive it. Tests change
    // `choices` after building the list and expect the new value to count.
    SavedChoices choices;
    StoredReports reports;
    // Computed by the same buildApps that the program uses, so comparing with it shows that a list
    // arrived, not that its grouping is right.
    const QList<AppSource> listed = buildApps(sampleContent());

    platform::Services services() const
    {
        platform::Services s;
        s.screen = screen;
        s.audio = audio;
        return s;
    }

    // Refreshes `list` and waits for the snapshot it asks for to be taken.
    void refreshed(SourceList& list)
    {
        // The count is read before the refresh, so a snapshot taken at once is not missed. The
        // spin afterwards leaves time for the result to be reported. A failed ASSERT leaves only
        // this helper, and the calling test goes on.
        const int snapshots = screen->snapshots;
        list.refresh();
        ASSERT_TRUE(testenv::waitUntil([&] { return screen->snapshots > snapshots; }, 5s));
        testenv::spin(100ms);
    }
};

TEST_F(SourceListTest, RefreshReportsTheListOfAFullSnapshot)
{
    screen->setContent(sampleContent());
    SourceList list(services(), choices, reports);
    refreshed(list);
    EXPECT_EQ(reports.apps, listed);
    EXPECT_EQ(reports.apps.first().name, "ChatGPT");
    // Desktop windows left out, minimized windows included.
    EXPECT_EQ(screen->lastRequest(), std::make_pair(true, false));
}

// What plays sound can be chosen by name only where the desktop picks the
// window in its own dialog; elsewhere an application without a window could
// not be recorded.
TEST_F(SourceListTest, ApplicationsPlayingSoundAreListedWhereTheDesktopPicksWindows)
{
    screen->setContent(sampleContent());
    // "Amberol" plays twice and must be listed once, and "chatgpt" must merge with the window's
    // "ChatGPT" despite its case. The expected order has ChatGPT first and the others by name.
    audio->playing = {"Amberol", "chatgpt", "Amberol"};
    const struct {
        bool desktopPicks;
        QStringList expected;
    } cases[] = {
        {true, {"ChatGPT", "Amberol", "Editor", "Long", "Notes"}},
        {false, {"ChatGPT", "Editor", "Long", "Notes"}},
    };
    for (const auto& c : cases) {
        screen->desktopPicks = c.desktopPicks;
        SourceList list(services(), choices, reports);
        refreshed(list);
        EXPECT_EQ(names(reports.apps), c.expected) << "desktop picks windows: " << c.desktopPicks;
    }
}

TEST_F(SourceListTest, RefreshWithoutPermissionOrWithAFailedSnapshotKeepsTheList)
{
    reports.apps = listed;
    // The content is empty, so a refresh that wrongly reported it would wipe the list that the
    // checks compare with.
    screen->setContent(ShareableContent{});
    SourceList list(services(), choices, reports);

    screen->permitted = false;
    const int snapshots = screen->snapshots;
    list.refresh();
    testenv::spin(200ms);
    EXPECT_EQ(reports.apps, listed);
    EXPECT_EQ(screen->snapshots, snapshots);

    screen->permitted = true;
    screen->failSnapshot = true;
    // The helper waits for the snapshot count to rise, so the fake has to count a failed attempt
    // too. That proves the refresh was tried and its failure left the list alone.
    refreshed(list);
    EXPECT_EQ(reports.apps, listed);
}

TEST_F(SourceListTest, WithoutAScreenServiceNothingIsReportedOrWatched)
{
    reports.apps = listed;
    // The empty services hold no screen service, so both watch and refresh have to cope with a
    // null pointer.
    SourceList list({}, choices, reports);
    int changes = 0;
    list.watch([&] { ++changes; });
    list.refresh();
    testenv::spin(100ms);
    EXPECT_EQ(reports.apps, listed);
    EXPECT_EQ(changes, 0);
}

TEST_F(SourceListTest, ApplicationChangesReachTheWatcherWhileTheListLives)
{
    auto list = std::make_unique<SourceList>(services(), choices, reports);
    int changes = 0;
    list->watch([&] { ++changes; });
    screen->fireApplicationsChanged();
    EXPECT_TRUE(testenv::waitUntil([&] { return changes == 1; }, 5s));

    list.reset();
    screen->fireApplicationsChanged(); // nobody left to tell
    testenv::spin(200ms);
    EXPECT_EQ(changes, 1);
}

TEST_F(SourceListTest, ChoicesListWindowsOnlyForApplicationsWithSeveral)
{
    const SourceList list(services(), choices, reports);
    // An application with one window keeps its plain name as id, while one with several gets an
    // entry for each window, the larger first. Untitled windows are numbered within their
    // application. The 60-character title is cut to 49 characters and an ellipsis, 50 in all.
    const QList<SourceList::Choice> expected{
        {"ChatGPT#win:7", "ChatGPT" + kDash + "First"},
        {"ChatGPT#win:9", "ChatGPT" + kDash + "Second"},
        {"Editor#win:20", "Editor" + kDash + "Window 1"},
        {"Editor#win:21", "Editor" + kDash + "Window 2"},
        {"Long#win:30", "Long" + kDash + k60.left(49) + QStringLiteral("\u2026")},
        {"Long#win:31", "Long" + kDash + k50},
        {"Notes", "Notes"},
    };
    EXPECT_EQ(list.choices(listed), expected);
    EXPECT_TRUE(list.choices({}).isEmpty());
}

TEST_F(SourceListTest, SelectedNameShowsTheWindowTitleWhenKnown)
{
    const SourceList list(services(), choices, reports);
    // The limit is shorter here than in the choices: 39 characters and an ellipsis make 40. A
    // window number counts only if it belongs to the named application, so "Notes#win:7" stays
    // "Notes" although ChatGPT has a window 7.
    const struct {
        QString source;
        QString expected;
    } cases[] = {
        {"screen", "Entire Screen"},
        {"ChatGPT", "ChatGPT"},
        {"ChatGPT#win:9", "ChatGPT" + kDash + "Second"},
        {"Long#win:30", "Long" + kDash + k60.left(39) + QStringLiteral("\u2026")},
        {"Editor#win:20", "Editor"},    // untitled
        {"ChatGPT#win:404", "ChatGPT"}, // vanished window
        {"Notes#win:7", "Notes"},       // another application's window number
        {"Gone#win:3", "Gone"},         // application not in the list
        {"ChatGPT#win:x", "ChatGPT"},   // no valid number
        {"screen#win:1", "screen"},     // not the screen
    };
    for (const auto& c : cases) {
        choices.setSourceID(c.source);
        EXPECT_EQ(list.selectedName(listed), c.expected) << c.source.toStdString();
    }
    // Before the first list arrives, a window goes by its application's name.
    choices.setSourceID("ChatGPT#win:9");
    EXPECT_EQ(list.selectedName({}), "ChatGPT");
}

TEST_F(SourceListTest, IsSelectedMarksTheLargestWindowOfAWholeApplication)
{
    const SourceList list(services(), choices, reports);
    // With a whole application chosen, both its own id and its largest window are marked: 7 covers
    // 960000 pixels and 9 covers 480000. Once a window is chosen, only that window is. Names are
    // compared with their case, and an application that is not listed marks nothing.
    const struct {
        QString source;
        QString id;
        bool selected;
    } cases[] = {
        {"ChatGPT", "ChatGPT#win:7", true},
        {"ChatGPT", "ChatGPT#win:9", false},
        {"ChatGPT", "ChatGPT", true},
        {"ChatGPT#win:9", "ChatGPT#win:7", false},
        {"ChatGPT#win:9", "ChatGPT", false},
        {"ChatGPT#win:9", "ChatGPT#win:9", true},
        {"chatgpt", "ChatGPT#win:7", false},
        {"Gone", "Gone#win:1", false},
        {"screen", "screen", true},
        {"screen", "ChatGPT#win:7", false},
        {"Notes", "Notes", true},
    };
    for (const auto& c : cases) {
        choices.setSourceID(c.source);
        EXPECT_EQ(list.isSelected(c.id, listed), c.selected) << c.source.toStdString() << " / " << c.id.toStdString();
    }
}

TEST_F(SourceListTest, RecordingSelfComparesWithTheOwnApplicationName)
{
    const SourceList list({}, choices, reports);
    // The cases below spell this name out, so they mean nothing if the test program runs under
    // another one.
    ASSERT_EQ(QCoreApplication::applicationName(), "Mervane");
    const QList<std::pair<QString, bool>> cases{
        {"screen", false}, {"Mervane", true}, {"Mervane#win:12", true}, {"mervane", false}, {"ChatGPT", false}};
    for (const auto& [source, self] : cases) {
        choices.setSourceID(source);
        EXPECT_EQ(list.recordingSelf(), self) << source.toStdString();
    }
}

// The Recorder wires the list: it fills it at construction, tells its views of
// every refresh, and refreshes again when applications come and go.
TEST_F(SourceListTest, TheRecorderRefreshesTheListAndTellsItsViews)
{
    screen->setContent(sampleContent());
    auto rec = std::make_unique<Recorder>(services());
    // No refresh is asked for here, so the list can only come from the constructor. Waiting for it
    // first also keeps its own notice out of the count below.
    ASSERT_TRUE(testenv::waitUntil([&] { return !rec->apps().isEmpty(); }, 5s));
    EXPECT_EQ(rec->apps(), listed);

    // Announced on every refresh, even when nothing changed.
    int notices = 0;
    QObject::connect(rec.get(), &Recorder::willChange,
                     [&](Recorder::Property p) { notices += p == Recorder::Property::apps; });
    rec->refresh();
    EXPECT_TRUE(testenv::waitUntil([&] { return notices == 1; }, 5s));

    ShareableContent later;
    later.windows << fakeWindow(50, "Terminal", 800, 600);
    screen->setContent(later);
    screen->fireApplicationsChanged();
    ASSERT_TRUE(testenv::waitUntil([&] { return rec->apps().size() == 1; }, 5s));
    EXPECT_EQ(rec->apps().first().name, "Terminal");

    rec.reset();
    // Counted after the recorder is gone, so any further snapshot would come from a subscription
    // that outlived it.
    const int snapshots = screen->snapshots;
    screen->fireApplicationsChanged(); // nobody left to refresh
    testenv::spin(200ms);
    EXPECT_EQ(screen->snapshots, snapshots);
}

} // namespace

namespace {

ShareableContent twoMonitorsContent()
{
    // Keeps the sample's windows and replaces its one display by two named ones side by side, the
    // second starting where the first ends at x = 1920.
    ShareableContent c = sampleContent();
    platform::DisplayInfo left = fakeDisplay(1920, 1080, 1, 5);
    left.name = "DP-1";
    platform::DisplayInfo right = fakeDisplay(2560, 1440, 1, 6);
    right.name = "HDMI-2";
    right.pixelFrame.moveTo(1920, 0);
    c.displays = {left, right};
    return c;
}

// Each monitor is offered by its name and size after "Entire Screen", where
// the program, not the desktop's dialog, picks the monitor; the remembered
// area follows them.
TEST_F(SourceListTest, TheScreensPartsFollowEntireScreenWithTheMonitorsAndTheArea)
{
    // The list of choices is first expected without an area, so one remembered by an earlier test
    // would add an entry and fail it.
    testenv::clearSettings();
    screen->setContent(twoMonitorsContent());
    const QString times = QStringLiteral("\u00d7");
    // The order matters: the second round expects no monitors while `reports` still holds two from
    // the first, so the list must report the empty result as well.
    for (const bool desktopPicks : {false, true}) {
        screen->desktopPicks = desktopPicks;
        SourceList list(services(), choices, reports);
        refreshed(list);
        const QList<MonitorSource> expected =
            desktopPicks ? QList<MonitorSource>{} : QList<MonitorSource>{{"DP-1", {1920, 1080}}, {"HDMI-2", {2560, 1440}}};
        EXPECT_EQ(reports.monitors, expected) << "desktop picks: " << desktopPicks;
    }

    SourceList list(services(), choices, reports);
    const QList<MonitorSource> monitors{{"DP-1", {1920, 1080}}, {"HDMI-2", {2560, 1440}}};
    EXPECT_EQ(list.screenChoices(monitors),
              (QList<SourceChoice>{{"screen", "Entire Screen"},
                                   {"screen#monitor:DP-1", "DP-1 (1920" + times + "1080)"},
                                   {"screen#monitor:HDMI-2", "HDMI-2 (2560" + times + "1440)"}}));
    // The list was built before the area was set, and it still has to offer it. With no monitors
    // passed in, the area comes last, after the entire screen.
    choices.setArea(QRect(10, 20, 640, 480));
    EXPECT_EQ(list.screenChoices({}).last(), (SourceChoice{"screen#area", "Area (640" + times + "480)"}));

    // A monitor that is not in the list goes by its bare name, since its size is unknown. This
    // array hides the function `names` for the rest of the test.
    const struct {
        QString source;
        QString name;
    } names[] = {{"screen#area", "Area (640" + times + "480)"},
                 {"screen#monitor:HDMI-2", "HDMI-2 (2560" + times + "1440)"},
                 {"screen#monitor:VGA-1", "VGA-1"}, // not connected now
                 {"screen", "Entire Screen"}};
    for (const auto& n : names) {
        choices.setSourceID(n.source);
        EXPECT_EQ(list.selectedName(listed, monitors), n.name) << n.source.toStdString();
        EXPECT_FALSE(list.recordingSelf());
    }
    // The source and the area are not the next test's: written out first
    // (the store writes on the event loop's next turn), then gone.
    testenv::spin(10ms);
    testenv::clearSettings();
}

} // namespace
