/*
 * Drives a Recorder by hand through the states of a take and checks which desktop notifications
 * SaveNotifier raises and what their buttons do. The fixture hands the recorder a fake desktop and
 * the notifier a fake notification service. A click therefore travels from the fake service
 * through the notifier to the recorder, and ends as a line in the desktop's call list. The table
 * test needs none of this, because it checks the wording through a static function alone.
 */
#include "platform/desktop/Desktop.h"
#include "platform/desktop/Notifications.h"
#include "recorder/Recorder.h"
#include "recorder/Settings.h"
#include "support/RecorderReports.h"
#include "support/TestEnvironment.h"
#include "ui/SaveNotifier.h"

#include <gtest/gtest.h>

using namespace std::chrono_literals;
using State = Recorder::State;

namespace {

// Keeps what would have been shown, and gives each an id as a server would.
class FakeNotifications : public platform::Notifications {
public:
    // The id is the length of the list after the append, so ids run 1, 2, 3 and notification `id`
    // sits at shown[id - 1]. `sent` is called before notify returns.
    void notify(const platform::Notification& n, Sent sent) override
    {
        shown.append(n);
        sent(uint(shown.size()));
    }
    void invoke(uint id, const QString& key) { emit actionInvoked(id, key); }
    void close(uint id) { emit closed(id); }
    QList<platform::Notification> shown;
};

// Records what was opened and shown in the file manager.
class FakeDesktop : public platform::Desktop {
public:
    bool open(const QString& path) override
    {
        // Both calls go into one list, so a test can also check the order in which they came.
        calls << "open " + path;
        return true;
    }
    void reveal(const QString& path) override { calls << "reveal " + path; }
    void openPrivacy(const QString&) override {}
    QString defaultApplicationName(const QString&) override { return {}; }
    QStringList calls;
};

const QString kFirst = "/videos/Mervane 2026-12-18 at 10.00.00.mp4";
const QString kSecond = "/videos/Mervane 2026-12-18 at 10.05.00.mp4";

class SaveNotifierTest : public testing::Test {
protected:
    void SetUp() override
    {
        testenv::clearSettings();
        testenv::clearLog();
        platform::Services services;
        services.desktop = desktop;
        rec = std::make_unique<Recorder>(services);
        notifier = std::make_unique<SaveNotifier>(*rec, notifications);
    }

    // A take goes through its save and ends with `message`, and a movie when `file` is given.
    void save(const QString& message, const std::optional<QString>& file)
    {
        // The file and the message are set while the state is still saving, so both are in place
        // when the change to idle ends the save. Without a file the recorder keeps the last movie
        // it had.
        reports(*rec).setState(State::recording);
        reports(*rec).setState(State::saving);
        if (file)
            reports(*rec).setLastFile(file);
        rec->setMessage(message);
        reports(*rec).setState(State::idle);
        // Runs the event loop for a moment, so that anything queued by the state change arrives
        // before the test looks at the fakes.
        testenv::spin(50ms);
    }

    std::shared_ptr<FakeNotifications> notifications = std::make_shared<FakeNotifications>();
    std::shared_ptr<FakeDesktop> desktop = std::make_shared<FakeDesktop>();
    std::unique_ptr<Recorder> rec;
    // Declared after `rec` because it is built on a reference to it: members are destroyed in
    // reverse order, so the notifier goes first.
    std::unique_ptr<SaveNotifier> notifier;
};

// The first of each pair is the key that comes back when the button is clicked, the second the
// label on it.
const QList<QPair<QString, QString>> kMovieActions{{"play", "Play"}, {"show", "Show in Folder"}};

// The first line of the message becomes the summary and what follows the newline the second field,
// which stays empty for a one-line message. The buttons depend on the `saved` flag.
TEST(SaveNotifierText, FollowsTheWindowsMessage)
{
    const struct {
        const char* what;
        QString message;
        bool saved;
        platform::Notification expected;
    } cases[] = {
        {"saved", "Saved Mervane 1.mp4 (0:07)", true, {"Saved Mervane 1.mp4 (0:07)", "", kMovieActions}},
        {"stopped by itself",
         "Recording stopped: the window closed\nSaved Mervane 1.mp4 (0:07)",
         true,
         {"Recording stopped: the window closed", "Saved Mervane 1.mp4 (0:07)", kMovieActions}},
        {"failed",
         "Save failed: No space left on device\nThe recording is kept in /tmp/raw.mp4; Mervane tries again.",
         false,
         {"Save failed: No space left on device", "The recording is kept in /tmp/raw.mp4; Mervane tries again.", {}}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SaveNotifier::forSaveEnd(c.message, c.saved), c.expected) << c.what;
}

TEST_F(SaveNotifierTest, ASavedTakeIsNotifiedAndItsButtonsDoWhatTheWindowsDo)
{
    save("Saved Mervane 2026-12-18 at 10.00.00.mp4 (0:07)", kFirst);
    ASSERT_EQ(notifications->shown.size(), 1);
    EXPECT_EQ(notifications->shown[0].summary, "Saved Mervane 2026-12-18 at 10.00.00.mp4 (0:07)");
    EXPECT_EQ(notifications->shown[0].actions, kMovieActions);

    notifications->invoke(1, "play");
    notifications->invoke(1, "show");
    EXPECT_EQ(desktop->calls, (QStringList{"open " + kFirst, "reveal " + kFirst}));

    // The first notification's buttons still act on its own movie after a second take.
    save("Saved Mervane 2026-12-18 at 10.05.00.mp4 (0:03)", kSecond);
    // Emptied so that the next comparison sees just the two clicks that follow. Id 1 must still
    // lead to kFirst although the recorder's last file is now kSecond.
    desktop->calls.clear();
    notifications->invoke(1, "play");
    notifications->invoke(2, "show");
    EXPECT_EQ(desktop->calls, (QStringList{"open " + kFirst, "reveal " + kSecond}));

    // Another program's notification, or one closed, does nothing.
    desktop->calls.clear();
    notifications->close(1);
    notifications->invoke(1, "play");
    notifications->invoke(99, "play");
    EXPECT_TRUE(desktop->calls.isEmpty());
}

// kFirst is still the recorder's last file when the second save ends, so a file being there is not
// enough for the buttons: the notifier has to tell that this save brought none. Otherwise the
// failure would offer to play the earlier movie.
TEST_F(SaveNotifierTest, AFailedSaveIsNotifiedWithoutButtons)
{
    save("Saved Mervane 2026-12-18 at 10.00.00.mp4 (0:07)", kFirst);
    save("Save failed: disk full", std::nullopt); // the last movie stays the earlier one
    ASSERT_EQ(notifications->shown.size(), 2);
    EXPECT_EQ(notifications->shown[1].summary, "Save failed: disk full");
    EXPECT_TRUE(notifications->shown[1].actions.isEmpty());
    notifications->invoke(2, "play");
    EXPECT_TRUE(desktop->calls.isEmpty());
}

TEST_F(SaveNotifierTest, OnlyTheEndOfASaveIsNotifiedAndTheSettingTurnsItOff)
{
    // A start that fails goes from starting to idle: no save ended.
    reports(*rec).setState(State::starting);
    rec->setMessage("Mervane cannot read the screen");
    reports(*rec).setState(State::idle);
    testenv::spin(50ms);
    EXPECT_TRUE(notifications->shown.isEmpty());

    // Written after the notifier was built, so the setting has to take effect on a running
    // notifier. SetUp clears it again for the next test.
    Settings().setBoolean(SaveNotifier::kSettingKey, false);
    save("Saved Mervane 2026-12-18 at 10.00.00.mp4 (0:07)", kFirst);
    EXPECT_TRUE(notifications->shown.isEmpty());
}

} // namespace
