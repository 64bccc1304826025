#include "integration/ChatGPTWindowTest.h"
#include "integration/NotificationServer.h"
#include "platform/desktop/Paths.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QUrl>

#include <gtest/gtest.h>

#include <memory>

using namespace std::chrono_literals;

namespace {

constexpr auto kStartTimeout = 20s;
constexpr auto kSaveTimeout = 60s;
constexpr auto kNotifyTimeout = 10s;
constexpr auto kOpenTimeout = 15s;
constexpr auto kTakeLength = 2s;

// The desktop's default video player and file manager, in the test's home:
// programs that write what they were asked to open into a file of their own.
class MarkerApplications {
public:
    MarkerApplications()
    {
        const QString home = testenv::home();
        for (const auto& [name, mime] : {std::pair{"player", "video/mp4"}, std::pair{"files", "inode/directory"}}) {
            const QString script = home + "/bin/marker-" + name;
            // QString::arg fills only the numbered places, so printf's %s reaches the script as it
            // is. Each opening appends one line, which lets a test count how often the program was
            // run.
            testenv::writeFile(script,
                               QString("#!/bin/sh\nprintf '%s\\n' \"$1\" >> '%1'\n").arg(marker(name)).toUtf8());
            QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
            // The %f is no numbered place either: it stays in the Exec line for the launcher to
            // replace with the file to open.
            testenv::writeFile(home + "/.local/share/applications/marker-" + name + ".desktop",
                               QString("[Desktop Entry]\nType=Application\nName=Marker %1\nExec=%2 %f\nMimeType=%3;\n")
                                   .arg(name, script, mime)
                                   .toUtf8());
        }
        testenv::writeFile(home + "/.config/mimeapps.list", "[Default Applications]\n"
                                                            "video/mp4=marker-player.desktop\n"
                                                            "inode/directory=marker-files.desktop\n");
    }
    static QString marker(const QString& name) { return testenv::home() + "/opened-by-" + name; }
    // What the program was asked to open, a line each, once `lines` came.
    static QStringList opened(const QString& name, int lines)
    {
        QStringList said;
        testenv::waitUntil(
            [&] {
                // The whole file is read again at each poll. On a timeout the lines found so far
                // are returned, so callers check the count themselves.
                said = testenv::readFile(marker(name)).split('\n', Qt::SkipEmptyParts);
                return said.size() >= lines;
            },
            kOpenTimeout);
        return said;
    }
};

class NotificationTest : public ChatGPTWindowTest {
protected:
    void SetUp() override
    {
        // A fatal failure in the base SetUp only returns from that function; without this check
        // the app would be started on a half-made fixture.
        ASSERT_NO_FATAL_FAILURE(ChatGPTWindowTest::SetUp());
        app = std::make_unique<MervaneProcess>();
        ASSERT_TRUE(MervaneProcess::waitForLog("  launch ", kStartTimeout));
    }

    // Records a short take from the command line, and gives the saved movie's name.
    QString recordATake(int takes)
    {
        EXPECT_EQ(app->launchWith({"--start"}, kStartTimeout).value_or(MervaneProcess::Launch{}).exitCode, 0);
        // The count covers the whole log of the test: the first take's line is still there during
        // the second, so the second waits for two. The checks are EXPECT because ASSERT cannot be
        // used in a function that returns a value.
        EXPECT_TRUE(MervaneProcess::waitForLogCount("  message: Recording ChatGPT", takes, kStartTimeout));
        testenv::spin(kTakeLength);
        EXPECT_EQ(app->launchWith({"--stop"}, kStartTimeout).value_or(MervaneProcess::Launch{}).exitCode, 0);
        EXPECT_TRUE(MervaneProcess::waitForLogCount("  message: Saved Mervane ", takes, kSaveTimeout));
        const QStringList movies = savedMovies();
        return movies.isEmpty() ? QString() : movies.last();
    }

    // Built with the fixture object, before SetUp runs, so the default programs are registered by
    // the time the app starts.
    MarkerApplications applications;
};

TEST_F(NotificationTest, ASavedTakeIsNotifiedAndItsButtonsPlayAndShowTheMovie)
{
    NotificationServer server;
    ASSERT_TRUE(server.ready());
    const QString movie = recordATake(1);
    ASSERT_FALSE(movie.isEmpty());
    const QString notification = server.nextNotification(kNotifyTimeout);
    const QStringList fields = notification.split('\t');
    ASSERT_EQ(fields.size(), 4) << notification.toStdString();
    // The take is about two seconds, but starting and stopping shift its length, so 0:01 to 0:04
    // are accepted. The name is escaped because its dot would otherwise match any character.
    EXPECT_TRUE(QRegularExpression("^Saved " + QRegularExpression::escape(movie) + " \\(0:0[1-4]\\)$")
                    .match(fields[1])
                    .hasMatch())
        << fields[1].toStdString();
    EXPECT_EQ(fields[2], "");
    EXPECT_EQ(fields[3], "play,Play,show,Show in Folder");

    // The buttons do what the window's do: the movie in the video player, its
    // folder in the file manager (no file manager answers on the bus here).
    const QString id = fields[0];
    ASSERT_TRUE(server.command("invoke " + id + " play"));
    const QStringList played = MarkerApplications::opened("player", 1);
    ASSERT_EQ(played.size(), 1);
    // The player may be given a plain path or a file URL, where a space in the name is written
    // %20; either ending is accepted.
    EXPECT_TRUE(played[0].endsWith(movie) || played[0].endsWith(QUrl::toPercentEncoding(movie, "/")))
        << played[0].toStdString();
    ASSERT_TRUE(server.command("invoke " + id + " show"));
    const QStringList shown = MarkerApplications::opened("files", 1);
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown[0].endsWith(QDir(platform::Paths::recordingsFolder()).dirName())) << shown[0].toStdString();

    // Once the notification is gone, a late click on it does nothing.
    ASSERT_TRUE(server.command("close " + id));
    // The server still has to answer this command, so the late click is really sent and it is the
    // app that must ignore it.
    ASSERT_TRUE(server.command("invoke " + id + " play"));
    // That nothing happens cannot be waited for, so the app gets two seconds to react; the one
    // line counted below is from the first click on Play.
    testenv::spin(2s);
    EXPECT_EQ(testenv::readFile(MarkerApplications::marker("player")).count('\n'), 1);
}

TEST_F(NotificationTest, ATakeThatStoppedByItselfIsNotifiedWithTheWindowsMessage)
{
    NotificationServer server;
    ASSERT_TRUE(server.ready());
    ASSERT_EQ(app->launchWith({"--start"}, kStartTimeout).value_or(MervaneProcess::Launch{}).exitCode, 0);
    ASSERT_TRUE(MervaneProcess::waitForLog("  message: Recording ChatGPT", kStartTimeout));
    testenv::spin(kTakeLength);
    ASSERT_TRUE(chatgpt->command("close 1")); // the recorded window goes away
    ASSERT_TRUE(MervaneProcess::waitForLog("  message: Recording stopped: ", kSaveTimeout));
    ASSERT_EQ(savedMovies().size(), 1);
    const QStringList fields = server.nextNotification(kNotifyTimeout).split('\t');
    ASSERT_EQ(fields.size(), 4);
    EXPECT_TRUE(fields[1].startsWith("Recording stopped: ")) << fields[1].toStdString();
    // Here the summary gives the reason for the stop, and the saved movie moves to the body, which
    // is empty after an ordinary take.
    EXPECT_TRUE(fields[2].startsWith("Saved " + savedMovies().first() + " (")) << fields[2].toStdString();
    EXPECT_EQ(fields[3], "play,Play,show,Show in Folder");
}

TEST_F(NotificationTest, NoServiceOrOneWithoutButtonsChangesNothingElse)
{
    // No notification service at all: the take is saved as always, and the
    // log says once that nothing was shown.
    recordATake(1);
    ASSERT_TRUE(MervaneProcess::waitForLog("  notifications: none shown (", kNotifyTimeout));
    EXPECT_EQ(savedMovies().size(), 1);

    // The service appears only now, with the app already running and one take saved without it.
    NotificationServer server({"--no-actions"});
    ASSERT_TRUE(server.ready());
    const QString movie = recordATake(2);
    const QStringList fields = server.nextNotification(kNotifyTimeout).split('\t');
    // Empty fields are kept by the split, so a notification without body or actions, such as "3",
    // "Saved x", "", "", still has four.
    ASSERT_EQ(fields.size(), 4);
    EXPECT_TRUE(fields[1].startsWith("Saved " + movie + " (")) << fields[1].toStdString();
    EXPECT_EQ(fields[3], "");
    // Still one after two takes: the second was shown, so it added no such line.
    EXPECT_EQ(MervaneProcess::logCount("  notifications: none shown ("), 1);
}

} // namespace
