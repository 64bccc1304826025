/*
 * Checks how Settings detects a file whose lines cannot be read cleanly, and how it copies such a
 * file aside before it writes. The table passes raw text to the detecting function alone. The
 * later tests put a file on disk, write a value through a Settings object and then look at the
 * copies beside it and at the log. The object is scoped or temporary, so that its writes are on
 * disk before the file is read back.
 */
#include "recorder/Settings.h"
#include "platform/core/Log.h"
#include "platform/desktop/Paths.h"
#include "support/TestEnvironment.h"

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

// Percent encoding keeps the line breaks of the content from splitting the test's output: a
// newline prints as %0A.
void PrintTo(const LineCase& c, std::ostream* os)
{
    *os << QByteArray(c.content).toPercentEncoding().constData();
}

class UnreadableLineTest : public testing::TestWithParam<LineCase> {};

TEST_P(UnreadableLineTest, FindsTheLineThatSwallowsTheOthers)
{
    const auto trouble = Settings::unreadableLine(GetParam().content);
    // In the second branch the optional is dereferenced only for the failure message, which is
    // built only when it holds a value.
    if (GetParam().trouble)
        EXPECT_EQ(trouble, QString(GetParam().trouble));
    else
        EXPECT_EQ(trouble, std::nullopt) << trouble->toStdString();
}

// A quote must be closed on its own line, and an escaped one does not count. A quote after ";" is
// ignored as a comment, but after "#" it counts, since "#" starts no comment in this format. One
// backslash at the end joins the next line, while two are an escaped backslash and join nothing.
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
    QFile::remove(settingsFile());
    {
        Settings s;
        // Each value holds a character that would be reported if it were written without escaping
        // or quoting, such as a trailing backslash or a lone quote.
        const QStringList values{"a \"quoted\" name", "ends in \\", "two\nlines", "semi;colon, comma", "\""};
        for (int i = 0; i < values.size(); ++i)
            s.setString("k" + QString::number(i), values[i]);
        s.setBoolean("flag", true);
    }
    const QByteArray written = testenv::readBytes(settingsFile());
    // Empty content counts as clean, so without this check the test would pass even if nothing had
    // been written.
    ASSERT_FALSE(written.isEmpty());
    EXPECT_EQ(Settings::unreadableLine(written), std::nullopt) << written.constData();
    QFile::remove(settingsFile());
}

class SettingsAsideTest : public testing::Test {
protected:
    // The log is removed so that the counts of log lines below cover this test alone, and its
    // folder is made so that it can be written.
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
        Settings s;
        EXPECT_FALSE(QFile::exists(settingsFile() + ".bad")) << "reading alone copies nothing";
        s.setBoolean("muteMyVoice", true);
        // Checked while the object still lives: the copy is made with the write call and holds the
        // original bytes.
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
    // The pattern would also match numbered copies, so a single name proves that the second write
    // added none.
    EXPECT_EQ(QDir(testenv::home() + "/.config/Mervane").entryList({"*.bad*"}), QStringList{"Mervane.conf.bad"});
}

TEST_F(SettingsAsideTest, AnEarlierCopyIsNeverOverwritten)
{
    ASSERT_TRUE(testenv::writeFile(settingsFile() + ".bad", "an older copy"));
    ASSERT_TRUE(testenv::writeFile(settingsFile() + ".bad.2", "[General]\nsource=\"x\n"));
    // Differs from both earlier copies, so it has to be kept under a name of its own; .bad and
    // .bad.2 are taken, which leaves .bad.3.
    const QByteArray damaged = "[General]\nmic=auto\nsource=\"screen\n";
    ASSERT_TRUE(testenv::writeFile(settingsFile(), damaged));
    Settings().setString("mic", "none");
    EXPECT_EQ(testenv::readBytes(settingsFile() + ".bad"), "an older copy");
    EXPECT_EQ(testenv::readBytes(settingsFile() + ".bad.2"), "[General]\nsource=\"x\n");
    EXPECT_EQ(testenv::readBytes(settingsFile() + ".bad.3"), damaged);
}

TEST_F(SettingsAsideTest, TheSameDamageIsCopiedOnlyOnce)
{
    const QByteArray damaged = "[General]\nsource=\"ChatGPT\n";
    ASSERT_TRUE(testenv::writeFile(settingsFile(), damaged));
    // The existing copy has the same bytes as the damaged file, so a second one would save
    // nothing; the log notes this instead.
    ASSERT_TRUE(testenv::writeFile(settingsFile() + ".bad", damaged));
    Settings().setString("mic", "none");
    EXPECT_FALSE(QFile::exists(settingsFile() + ".bad.2"));
    EXPECT_EQ(logLines().filter("a copy is kept already").size(), 1);
}

TEST_F(SettingsAsideTest, ACleanFileIsNotCopied)
{
    ASSERT_TRUE(testenv::writeFile(settingsFile(), "[General]\nsource=ChatGPT\n"));
    Settings().setString("mic", "none");
    // The write itself succeeds as usual; no name with .bad may appear beside the file.
    EXPECT_TRUE(QDir(testenv::home() + "/.config/Mervane").entryList({"*.bad*"}).isEmpty());
}

} // namespace
