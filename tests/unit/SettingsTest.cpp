/*
 * Checks what Settings does with a file that a hand has damaged. It finds the line that breaks the
 * parsing, reads the values that the damage touches as their defaults, and copies the file to a
 * ".bad" name before the first write replaces it. The tests put raw bytes at the settings path, go
 * through Settings, and then look at the bytes, the folder and the log. They all use one path in
 * one process, so most of them rest on a fixture that empties the folder before and after each
 * test.
 */
#include "recorder/Settings.h"
#include "recorder/SettingKeys.h"
#include "platform/core/Log.h"
#include "platform/desktop/Paths.h"
#include "support/TestEnvironment.h"

#include <QDateTime>
#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace {

using testenv::settingsFile;

using testenv::logLines;

struct LineCase {
    const char* content;
    const char* trouble; // none when the file reads cleanly
};

// Percent-encoding keeps line breaks and quotes out of the printed parameter, so each case stays
// on one line.
void PrintTo(const LineCase& c, std::ostream* os)
{
    *os << QByteArray(c.content).toPercentEncoding().constData();
}

class UnreadableLineTest : public testing::TestWithParam<LineCase> {};

TEST_P(UnreadableLineTest, FindsTheLineThatSwallowsTheOthers)
{
    const auto trouble = Settings::unreadableLine(GetParam().content);
    // GoogleTest evaluates what is streamed to a check only when the check fails. In the second
    // branch that means `trouble` holds a value whenever it is dereferenced.
    if (GetParam().trouble)
        EXPECT_EQ(trouble, QString(GetParam().trouble));
    else
        EXPECT_EQ(trouble, std::nullopt) << trouble->toStdString();
}

// Lines count from 1, the section line included. A quote after ";" is in a comment and is ignored,
// but "#" starts no comment in this format, so a quote there counts. An escaped quote opens
// nothing. One backslash at the end of a line joins the next line to it, while two are a single
// escaped backslash and join nothing.
INSTANTIATE_TEST_SUITE_P(
    Table, UnreadableLineTest,
    testing::Values(
        LineCase{"", nullptr}, LineCase{"[General]\nsource=ChatGPT\nmic=auto\n", nullptr},
        LineCase{"[General]\nsource=\"ChatGPT\"\nkeepTracks=true\n", nullptr},
        LineCase{"[General]\nsource=\"a\\\"b\"\n", nullptr}, LineCase{"[General]\r\nsource=ChatGPT\r\n", nullptr},
        LineCase{"; a \"comment\n[General]\nmic=auto\n", nullptr},
        LineCase{"[General]\nsource=\"ChatGPT\nmic=auto\nkeepTracks=true\n", "line 2 has an unbalanced double quote"},
        LineCase{"[General]\nsource=Chat\"GPT\n", "line 2 has an unbalanced double quote"},
        LineCase{"[General]\n# a \"comment\nmic=auto\n", "line 2 has an unbalanced double quote"},
        LineCase{"[General]\nsource=a\\\nmic=auto\n", "line 2 ends in a backslash that joins the next line to it"},
        LineCase{"[General]\nsource=a\\\\\nmic=auto\n", nullptr},
        LineCase{"[General\nsource=x\n", "line 1 opens a section name it never closes"}));

// What the store writes itself must never count as damaged, or every launch
// would copy a good file aside.
TEST(SettingsWriteTest, WhatTheStoreWritesReadsCleanly)
{
    // Starts from no file, so the bytes read back come from this store alone.
    QFile::remove(settingsFile());
    {
        Settings s;
        // Each value holds characters with a meaning of their own in the file format: quotes, a
        // final backslash, a line break, a semicolon and a comma. Written without escapes, the
        // quotes and the backslash would look like the damage that unreadableLine reports.
        const QStringList values{"a \"quoted\" name", "ends in \\", "two\nlines", "semi;colon, comma", "\""};
        for (int i = 0; i < values.size(); ++i)
            s.setString("k" + QString::number(i), values[i]);
        s.setBoolean("flag", true);
    }
    const QByteArray written = testenv::readBytes(settingsFile());
    ASSERT_FALSE(written.isEmpty());
    EXPECT_EQ(Settings::unreadableLine(written), std::nullopt) << written.constData();
    QFile::remove(settingsFile());
}

class SettingsAsideTest : public testing::Test {
protected:
    // Takes the ".bad" copies away together with the settings, since an earlier copy would change
    // the name of the next one. The log is removed too, because tests count its lines.
    void SetUp() override
    {
        QDir(testenv::home() + "/.config/Mervane").removeRecursively();
        QDir().mkpath(platform::Paths::logsFolder());
        QFile::remove(Log::url());
    }
    // Later tests in this process start from no settings at all.
    void TearDown() override { QDir(testenv::home() + "/.config/Mervane").removeRecursively(); }
};

TEST_F(SettingsAsideTest, ADamagedFileIsCopiedAsideOnceBeforeTheFirstWrite)
{
    const QByteArray damaged = "[General]\nsource=\"ChatGPT\nmic=auto\nkeepTracks=true\n";
    ASSERT_TRUE(testenv::writeFile(settingsFile(), damaged));
    {
        // The copy is checked while the store still lives, so it has to be made within the setter
        // itself. The rewritten file is looked at only after the block, when the store is gone.
        Settings s;
        EXPECT_FALSE(QFile::exists(settingsFile() + ".bad")) << "reading alone copies nothing";
        s.setBoolean("muteMyVoice", true);
        EXPECT_EQ(testenv::readBytes(settingsFile() + ".bad"), damaged);
    }
    EXPECT_NE(testenv::readBytes(settingsFile()), damaged) << "the store rewrote its file";
    EXPECT_EQ(logLines()
                  .filter("settings: " + settingsFile() +
                          " cannot be read cleanly (line 2 has an unbalanced "
                          "double quote); copied to " +
                          settingsFile() + ".bad")
                  .size(),
              1);
    // The rewritten file is clean: later writes copy nothing more.
    Settings().setString("source", "screen");
    // The pattern also matches numbered copies, so a second one such as ".bad.2" would fail the
    // comparison.
    EXPECT_EQ(QDir(testenv::home() + "/.config/Mervane").entryList({"*.bad*"}), QStringList{"Mervane.conf.bad"});
}

// A file as a hand left it, and what one key reads as.
struct ValueCase {
    const char* what;
    QByteArray content;
    const char* key;
    bool boolean; // read as a switch (default false), else as a string (default "default")
    QString read;
};

void PrintTo(const ValueCase& c, std::ostream* os) { *os << c.what; }

// Takes the parameter through WithParamInterface because the fixture already derives from
// testing::Test; TestWithParam would bring in that base a second time.
class UnreadableValueTest : public SettingsAsideTest, public testing::WithParamInterface<ValueCase> {};

TEST_P(UnreadableValueTest, CountsAsItsDefault)
{
    const ValueCase& c = GetParam();
    ASSERT_TRUE(testenv::writeFile(settingsFile(), c.content));
    // Qt keeps a file it parsed while its size and time stay the same: two
    // cases of this process can write files of one size within a second.
    static int written = 0;
    // ReadWrite keeps the content, and the file has to be open for its time to be set. The counter
    // is static and lives from case to case, so the files are dated 1, 2, 3 and more seconds ahead
    // of the clock and no two cases share a time.
    QFile file(settingsFile());
    ASSERT_TRUE(file.open(QIODevice::ReadWrite) &&
                file.setFileTime(QDateTime::currentDateTime().addSecs(++written), QFileDevice::FileModificationTime));
    const Settings s;
    if (c.boolean)
        EXPECT_EQ(s.boolean(c.key, false), c.read == "true");
    else
        EXPECT_EQ(s.string(c.key, "default"), c.read);
}

// The lengths are taken from the keys' table, so these values stay one past the limit, or just at
// it, when a limit changes.
const QByteArray kLongSource = "[General]\nsource=" + QByteArray(settingKeys::source.maxLength + 1, 'x') + "\n";
const QByteArray kLongestSource = "[General]\nsource=" + QByteArray(settingKeys::source.maxLength, 'x') + "\n";
const QByteArray kLongShortcut =
    "[General]\ntoggleShortcut=" + QByteArray(settingKeys::toggleShortcut.maxLength + 1, 'F') + "\n";

// An open quote spoils its own key and those it swallows, while a key before it still reads.
// "so%75rce" is "source" once %75 is decoded to "u", so the damage must be matched to the decoded
// key. In the list case each half is within the limit, and only the two with their separator pass
// it.
INSTANTIATE_TEST_SUITE_P(
    Table, UnreadableValueTest,
    testing::Values(
        ValueCase{"a clean value", "[General]\nsource=screen\n", "source", false, "screen"},
        ValueCase{"an open quote on the last line", "[General]\nmic=auto\nsource=\"screen\n", "source", false,
                  "default"},
        ValueCase{"an open quote without the last newline", "[General]\nsource=\"screen", "source", false, "default"},
        ValueCase{"a key before the open quote", "[General]\nmic=none\nsource=\"screen\n", "mic", false, "none"},
        ValueCase{"a key swallowed by the open quote", "[General]\nsource=\"screen\nmic=none\n", "mic", false,
                  "default"},
        ValueCase{"a switch with an open quote", "[General]\nkeepTracks=\"true\n", "keepTracks", true, "false"},
        ValueCase{"a joining backslash", "[General]\nsource=scr\\\nmic=none\n", "source", false, "default"},
        ValueCase{"a key of a group", "[screenCastToken]\nChatGPT=\"abc\n", "screenCastToken/ChatGPT", false,
                  "default"},
        ValueCase{"a key spelled with escapes", "[General]\nso%75rce=\"screen\n", "source", false, "default"},
        ValueCase{"a source just within its limit", kLongestSource, "source", false,
                  QString(settingKeys::source.maxLength, 'x')},
        ValueCase{"a source past its limit", kLongSource, "source", false, "default"},
        ValueCase{"a shortcut past its limit", kLongShortcut, "toggleShortcut", false, "default"},
        ValueCase{"a list past its limit",
                  "[General]\nsource=" + QByteArray(settingKeys::source.maxLength / 2, 'x') + ", " +
                      QByteArray(settingKeys::source.maxLength / 2, 'y') + "\n",
                  "source", false, "default"}),
    [](const testing::TestParamInfo<ValueCase>& info) { return testenv::caseName(info.param.what); });

TEST_F(SettingsAsideTest, WhatCountsAsItsDefaultIsLeftOutOfTheRewrittenFile)
{
    const QByteArray damaged = "[General]\nmic=none\nsource=\"screen\n";
    ASSERT_TRUE(testenv::writeFile(settingsFile(), damaged));
    // The temporary store is destroyed at the end of the statement, so the rewritten file can be
    // read on the lines below.
    Settings().setBoolean("keepTracks", true);
    EXPECT_EQ(testenv::readBytes(settingsFile() + ".bad"), damaged);
    const QByteArray rewritten = testenv::readBytes(settingsFile());
    // "screen" stood only in the damaged value, so finding it anywhere would mean that the value
    // was carried over. The undamaged `mic` has to survive.
    EXPECT_FALSE(rewritten.contains("screen")) << rewritten.constData();
    const Settings s;
    EXPECT_EQ(s.string("source", "default"), "default");
    EXPECT_EQ(s.string("mic", "default"), "none");
    EXPECT_TRUE(s.boolean("keepTracks", false));

    // An over-long value in a file that reads cleanly otherwise is copied and dropped alike.
    ASSERT_TRUE(testenv::writeFile(settingsFile(), kLongShortcut));
    // The folder still holds ".bad" from the first half of the test, so this copy takes the next
    // free name, ".bad.2".
    Settings().setString("mic", "auto");
    EXPECT_EQ(testenv::readBytes(settingsFile() + ".bad.2"), kLongShortcut);
    EXPECT_FALSE(testenv::readBytes(settingsFile()).contains("FFFF"));
    // The value is one character past the limit, 256 + 1 = 257. Both numbers are written out here,
    // so a new limit for this key has to be entered by hand.
    EXPECT_EQ(logLines().filter("toggleShortcut holds 257 characters, more than its 256").size(), 1);
}

// ".bad" and ".bad.2" are taken, so the copy goes to ".bad.3". The content of ".bad.2" is damaged
// as well, but it differs from the present file and so does not count as a copy of it.
TEST_F(SettingsAsideTest, AnEarlierCopyIsNeverOverwritten)
{
    ASSERT_TRUE(testenv::writeFile(settingsFile() + ".bad", "an older copy"));
    ASSERT_TRUE(testenv::writeFile(settingsFile() + ".bad.2", "[General]\nsource=\"x\n"));
    const QByteArray damaged = "[General]\nmic=auto\nsource=\"screen\n";
    ASSERT_TRUE(testenv::writeFile(settingsFile(), damaged));
    Settings().setString("mic", "none");
    EXPECT_EQ(testenv::readBytes(settingsFile() + ".bad"), "an older copy");
    EXPECT_EQ(testenv::readBytes(settingsFile() + ".bad.2"), "[General]\nsource=\"x\n");
    EXPECT_EQ(testenv::readBytes(settingsFile() + ".bad.3"), damaged);
}

// Here ".bad" holds the very bytes of the settings file. The content is what decides: no second
// copy is made, and the log says that one is there.
TEST_F(SettingsAsideTest, TheSameDamageIsCopiedOnlyOnce)
{
    const QByteArray damaged = "[General]\nsource=\"ChatGPT\n";
    ASSERT_TRUE(testenv::writeFile(settingsFile(), damaged));
    ASSERT_TRUE(testenv::writeFile(settingsFile() + ".bad", damaged));
    Settings().setString("mic", "none");
    EXPECT_FALSE(QFile::exists(settingsFile() + ".bad.2"));
    EXPECT_EQ(logLines().filter("a copy is kept already").size(), 1);
}

TEST_F(SettingsAsideTest, ACleanFileIsNotCopied)
{
    ASSERT_TRUE(testenv::writeFile(settingsFile(), "[General]\nsource=ChatGPT\n"));
    Settings().setString("mic", "none");
    EXPECT_TRUE(QDir(testenv::home() + "/.config/Mervane").entryList({"*.bad*"}).isEmpty());
}

} // namespace
