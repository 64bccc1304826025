#include "recorder/Recorder.h"
#include "sources/SourceID.h"
#include "support/FakeAudioDevices.h"
#include "support/TestEnvironment.h"
#include "unit/FakeScreenService.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {

using platform::ShareableContent;

const QString k50 = QString("T").repeated(50);
const QString k60 = QString("0123456789").repeated(6);

// Notes: one window. ChatGPT: windows 7 (larger) and 9. Editor: two untitled
// windows of equal size. Long: one 60-character title, one 50-character one.
ShareableContent sampleContent()
{
    ShareableContent c;
    c.displays << fakeDisplay(1920, 1080, 1);
    c.windows << fakeWindow(3, "Notes", 600, 400, "Shopping") << fakeWindow(9, "ChatGPT", 800, 600, "Second")
              << fakeWindow(7, "ChatGPT", 1200, 800, "First") << fakeWindow(20, "Editor", 500, 400)
              << fakeWindow(21, "Editor", 400, 500) << fakeWindow(30, "Long", 900, 700, k60)
              << fakeWindow(31, "Long", 800, 600, k50);
    return c;
}

class RecorderSources : public testing::Test {
protected:
    std::shared_ptr<FakeScreenService> screen = std::make_shared<FakeScreenService>();

    std::shared_ptr<testenv::FakeAudioDevices> audio = std::make_shared<testenv::FakeAudioDevices>();

    std::unique_ptr<Recorder> makeRecorder(const ShareableContent& content)
    {
        screen->setContent(content);
        platform::Services s;
        s.screen = screen;
        s.audio = audio;
        auto rec = std::make_unique<Recorder>(s);
        // The construction's refresh fills the list once its snapshot arrives.
        EXPECT_TRUE(testenv::waitUntil([&] { return !rec->apps().isEmpty(); }, 5s));
        return rec;
    }
};

TEST_F(RecorderSources, RefreshAssignsTheListFromAFullSnapshot)
{
    auto rec = makeRecorder(sampleContent());
    EXPECT_EQ(rec->apps(), Recorder::buildApps(sampleContent()));
    EXPECT_EQ(rec->apps().first().name, "ChatGPT");
    // Desktop windows left out, minimized windows included.
    EXPECT_EQ(screen->lastRequest(), std::make_pair(true, false));

    // Assigned again on every refresh, even when nothing changed.
    int notices = 0;
    QObject::connect(rec.get(), &Recorder::willChange,
                     [&](Recorder::Property p) { notices += p == Recorder::Property::apps; });
    rec->refresh();
    EXPECT_TRUE(testenv::waitUntil([&] { return notices == 1; }, 5s));
}

// What plays sound can be chosen by name only where the desktop picks the
// window in its own dialog; elsewhere an application without a window could
// not be recorded.
TEST_F(RecorderSources, ApplicationsPlayingSoundAreListedWhereTheDesktopPicksWindows)
{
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
        auto rec = makeRecorder(sampleContent());
        QStringList names;
        for (const AppSource& app : rec->apps())
            names << app.name;
        EXPECT_EQ(names, c.expected) << "desktop picks windows: " << c.desktopPicks;
    }
}

TEST_F(RecorderSources, RefreshWithoutPermissionOrWithAFailedSnapshotKeepsTheList)
{
    auto rec = makeRecorder(sampleContent());
    const QList<AppSource> before = rec->apps();
    screen->setContent(ShareableContent{});

    screen->permitted = false;
    const int snapshots = screen->snapshots;
    rec->refresh();
    testenv::spin(200ms);
    EXPECT_EQ(rec->apps(), before);
    EXPECT_EQ(screen->snapshots, snapshots);

    screen->permitted = true;
    screen->failSnapshot = true;
    rec->refresh();
    EXPECT_TRUE(testenv::waitUntil([&] { return screen->snapshots == snapshots + 1; }, 5s));
    testenv::spin(100ms);
    EXPECT_EQ(rec->apps(), before);
}

TEST_F(RecorderSources, ApplicationChangesRefreshTheListWhileTheRecorderLives)
{
    auto rec = makeRecorder(sampleContent());
    ShareableContent later;
    later.windows << fakeWindow(50, "Terminal", 800, 600);
    screen->setContent(later);
    screen->fireApplicationsChanged();
    ASSERT_TRUE(testenv::waitUntil([&] { return rec->apps().size() == 1; }, 5s));
    EXPECT_EQ(rec->apps().first().name, "Terminal");

    rec.reset();
    const int snapshots = screen->snapshots;
    screen->fireApplicationsChanged(); // nobody left to refresh
    testenv::spin(200ms);
    EXPECT_EQ(screen->snapshots, snapshots);
}

TEST_F(RecorderSources, ChoicesListWindowsOnlyForApplicationsWithSeveral)
{
    auto rec = makeRecorder(sampleContent());
    const QString dash = QStringLiteral(" \u2014 ");
    const QList<Recorder::Choice> expected{
        {"ChatGPT#win:7", "ChatGPT" + dash + "First"},
        {"ChatGPT#win:9", "ChatGPT" + dash + "Second"},
        {"Editor#win:20", "Editor" + dash + "Window 1"},
        {"Editor#win:21", "Editor" + dash + "Window 2"},
        {"Long#win:30", "Long" + dash + k60.left(49) + QStringLiteral("\u2026")},
        {"Long#win:31", "Long" + dash + k50},
        {"Notes", "Notes"},
    };
    EXPECT_EQ(rec->sourceChoices(), expected);
}

struct NameCase {
    QString source;
    QString expected;
};

TEST_F(RecorderSources, SelectedSourceNameShowsTheWindowTitleWhenKnown)
{
    auto rec = makeRecorder(sampleContent());
    const QString dash = QStringLiteral(" \u2014 ");
    const QList<NameCase> cases{
        {"screen", "Entire Screen"},
        {"ChatGPT", "ChatGPT"},
        {"ChatGPT#win:9", "ChatGPT" + dash + "Second"},
        {"Long#win:30", "Long" + dash + k60.left(39) + QStringLiteral("\u2026")},
        {"Editor#win:20", "Editor"},    // untitled
        {"ChatGPT#win:404", "ChatGPT"}, // vanished window
        {"Notes#win:7", "Notes"},       // another application's window number
        {"Gone#win:3", "Gone"},         // application not in the list
        {"ChatGPT#win:x", "ChatGPT"},   // no valid number
        {"screen#win:1", "screen"},     // not the screen
    };
    for (const NameCase& c : cases) {
        rec->setSourceID(c.source);
        EXPECT_EQ(rec->selectedSourceName(), c.expected) << c.source.toStdString();
    }
}

struct SelectedCase {
    QString source;
    QString id;
    bool selected;
};

TEST_F(RecorderSources, IsSelectedMarksTheLargestWindowOfAWholeApplication)
{
    auto rec = makeRecorder(sampleContent());
    const QList<SelectedCase> cases{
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
    for (const SelectedCase& c : cases) {
        rec->setSourceID(c.source);
        EXPECT_EQ(rec->isSelected(c.id), c.selected) << c.source.toStdString() << " / " << c.id.toStdString();
    }
}

TEST_F(RecorderSources, RecordingSelfComparesWithTheOwnApplicationName)
{
    Recorder rec({});
    ASSERT_EQ(QCoreApplication::applicationName(), "Mervane");
    const QList<std::pair<QString, bool>> cases{
        {"screen", false}, {"Mervane", true}, {"Mervane#win:12", true}, {"mervane", false}, {"ChatGPT", false}};
    for (const auto& [source, self] : cases) {
        rec.setSourceID(source);
        EXPECT_EQ(rec.recordingSelf(), self) << source.toStdString();
    }
}

TEST_F(RecorderSources, WithoutAScreenServiceTheListStaysEmpty)
{
    Recorder rec({});
    rec.refresh();
    testenv::spin(100ms);
    EXPECT_TRUE(rec.apps().isEmpty());
    EXPECT_TRUE(rec.sourceChoices().isEmpty());
    EXPECT_EQ(rec.selectedSourceName(), "ChatGPT");
}

} // namespace
