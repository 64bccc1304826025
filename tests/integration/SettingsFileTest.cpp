// The real program with a hand-edited settings file that Qt's INI reader
// cannot read cleanly, in the headless session's X server.

#include "integration/FixtureProcess.h"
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

// A file that is missing or cannot be opened reads as empty, so a polling caller just sees that
// its text is not there yet.
QByteArray readBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

TEST(SettingsFileTest, AFileWithAnUnbalancedQuoteIsCopiedAsideBeforeTheProgramRewritesIt)
{
    QDir().mkpath(platform::Paths::logsFolder());
    // With the old log gone, the message awaited at the end can only come from this run.
    QFile::remove(Log::url());
    const QString folder = testenv::home() + "/.config/Mervane";
    // Copies left by an earlier run would otherwise upset the checks on .bad and .bad.2.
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
    // The hand-edited text has no windowOrigin, so finding it shows that the program has rewritten
    // the file. Only then does an unchanged .bad prove that the copy was taken first.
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

// A file as a hand left it, whose source cannot be read as meant.
struct SourceCase {
    const char* what;
    QByteArray content;
};

// GoogleTest finds this through the argument's type and prints the short label, where it would
// otherwise dump the struct's raw bytes.
void PrintTo(const SourceCase& c, std::ostream* os) { *os << c.what; }

class UnreadableSourceTest : public testing::TestWithParam<SourceCase> {};

TEST_P(UnreadableSourceTest, RecordsTheDefaultSource)
{
    // The exact counts below, one start line and one movie, hold only if nothing is left from an
    // earlier case.
    testenv::clearLog();
    testenv::clearTakes();
    const QString folder = testenv::home() + "/.config/Mervane";
    QDir(folder).removeRecursively();
    QDir().mkpath(folder);
    ASSERT_TRUE(testenv::writeFile(folder + "/Mervane.conf", GetParam().content));
    // The window is up before the start command, so the source named in the log is there to be
    // recorded.
    FixtureProcess chatgpt({"--class", "ChatGPT", "--window", "480x320+60+120"});
    ASSERT_TRUE(chatgpt.ready());

    MervaneProcess app;
    ASSERT_TRUE(app.mainWindow(kLaunchTimeout).has_value());
    const std::optional<MervaneProcess::Launch> start = app.launchWith({"--start"}, kLaunchTimeout);
    ASSERT_TRUE(start.has_value());
    EXPECT_EQ(start->exitCode, 0) << start->err.toStdString();
    EXPECT_EQ(MervaneProcess::logCount("  start: source=ChatGPT mic="), 1);
    EXPECT_TRUE(MervaneProcess::waitForLog("  message: Recording ChatGPT", 5s));
    testenv::spin(1s);
    ASSERT_EQ(app.launchWith({"--stop"}, kLaunchTimeout).value_or(MervaneProcess::Launch{}).exitCode, 0);
    ASSERT_TRUE(MervaneProcess::waitForLog("  message: Saved Mervane ", 60s));
    EXPECT_EQ(savedMovies().size(), 1);
    // Only the beginning is matched, so one check serves both cases whatever the rest of the
    // message says.
    EXPECT_TRUE(MervaneProcess::waitForLog("settings: source ", 1s));
}

// In both files mic comes before source, so the open quote cannot swallow it. The second value is
// 20 << 20, or 20,971,520, bytes long. The labels become test names and must stay distinct.
INSTANTIATE_TEST_SUITE_P(
    Table, UnreadableSourceTest,
    testing::Values(SourceCase{"a quote left open on the last line", "[General]\nmic=none\nsource=\"ChatGPT\n"},
                    SourceCase{"a source of 20 MB",
                               "[General]\nmic=none\nsource=" + QByteArray(20 << 20, 'C') + "\n"}),
    [](const testing::TestParamInfo<SourceCase>& info) { return testenv::caseName(info.param.what); });

} // namespace
