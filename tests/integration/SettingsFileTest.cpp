// The real program with a hand-edited settings file that Qt's INI reader
// cannot read cleanly, in the headless session's X server.

#include "integration/MervaneProcess.h"

#include "platform/core/Log.h"
#include "platform/desktop/Paths.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {

constexpr auto kLaunchTimeout = 15s;

QByteArray readBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

TEST(SettingsFileTest, AFileWithAnUnbalancedQuoteIsCopiedAsideBeforeTheProgramRewritesIt)
{
    QDir().mkpath(platform::Paths::logsFolder());
    QFile::remove(Log::url());
    const QString folder = testenv::home() + "/.config/Mervane";
    QDir(folder).removeRecursively();
    QDir().mkpath(folder);
    const QString file = folder + "/Mervane.conf";
    // The quote left open swallows the keys after it into "source".
    const QByteArray handEdited = "[General]\nsource=\"ChatGPT\nmic=auto\nkeepTracks=true\nmuteMyVoice=false\n";
    ASSERT_TRUE(testenv::writeFile(file, handEdited));

    MervaneProcess app;
    const auto window = app.mainWindow(kLaunchTimeout);
    ASSERT_TRUE(window);
    // Moving the main window makes the program store its place.
    runTool("xdotool", {"windowmove", "--sync", *window, "37", "41"});
    ASSERT_TRUE(testenv::waitUntil([&] { return readBytes(file).contains("windowOrigin"); }, 10s))
        << readBytes(file).constData();

    EXPECT_EQ(readBytes(file + ".bad"), handEdited);
    EXPECT_FALSE(QFile::exists(file + ".bad.2"));
    EXPECT_TRUE(MervaneProcess::waitForLog("settings: " + file +
                                               " cannot be read cleanly (line 2 has an unbalanced "
                                               "double quote); copied to " +
                                               file + ".bad",
                                           5s));
}

} // namespace
