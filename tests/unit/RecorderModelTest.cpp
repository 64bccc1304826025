/*
 * Tests the Recorder's settings, messages and startup without any platform services. Settings are
 * checked by changing them on one Recorder, or writing the file by hand, and reading them from a
 * newly built one. Log lines are read back through logLines(). The fixture removes the settings
 * file and the log before each test, so a test sees only what it caused itself.
 */
#include "platform/core/Log.h"
#include "platform/core/Version.h"
#include "platform/desktop/Paths.h"
#include "recorder/Recorder.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QSettings>

#include <gtest/gtest.h>

namespace {

using testenv::settingsFile;

void writeSettingsFile(const QByteArray& text)
{
    ASSERT_TRUE(testenv::writeFile(settingsFile(), text));
}

using testenv::logLines;

class RecorderModelTest : public testing::Test {
protected:
    void SetUp() override
    {
        QFile::remove(settingsFile());
        QDir().mkpath(platform::Paths::logsFolder());
        QFile::remove(Log::url());
    }
};

TEST_F(RecorderModelTest, FreshConfigurationGivesTheDefaults)
{
    Recorder rec({});
    EXPECT_EQ(rec.state(), Recorder::State::idle);
    EXPECT_FALSE(rec.isBusy());
    EXPECT_EQ(rec.sourceID(), "ChatGPT");
    EXPECT_EQ(rec.micID(), "auto");
    EXPECT_FALSE(rec.keepTracks());
    EXPECT_FALSE(rec.muteMyVoice());
    EXPECT_TRUE(rec.syncSystemInput());
    EXPECT_TRUE(rec.speakAnnouncements());
    EXPECT_EQ(rec.message(), std::nullopt);
    EXPECT_EQ(rec.lastFile(), std::nullopt);
    // Nothing is written until a setting changes.
    EXPECT_FALSE(QFileInfo::exists(settingsFile()));
}

TEST_F(RecorderModelTest, ConstructionCreatesTheFolderFindsTheNewestAndLogsLaunch)
{
    const QString folder = testenv::home() + "/Videos/Mervane";
    // The folder has to be missing, or the test could not show that construction creates it.
    QDir(folder).removeRecursively();
    {
        Recorder first({});
        EXPECT_EQ(first.folder(), folder);
        EXPECT_TRUE(QFileInfo(folder).isDir());
        EXPECT_EQ(first.lastFile(), std::nullopt);
    }
    // An empty file is enough to be found as the last recording. It is made after the first
    // Recorder, which must find none.
    QFile movie(folder + "/Mervane 2025-01-31 at 14.05.09.mp4");
    ASSERT_TRUE(movie.open(QIODevice::WriteOnly));
    movie.close();
    Recorder second({});
    EXPECT_EQ(second.lastFile(), movie.fileName());
    const QStringList lines = logLines();
    ASSERT_FALSE(lines.isEmpty());
    // The log was removed in SetUp, so its first line is the launch of the first Recorder.
    EXPECT_TRUE(lines.first().endsWith(QString("  launch ") + MERVANE_APP_ID + " " + platform::version()));
}

TEST_F(RecorderModelTest, SettingsPersistIntoANewRecorder)
{
    {
        Recorder rec({});
        // The five values differ from the defaults, so a setting that was not saved cannot pass
        // unnoticed.
        rec.setSourceID("Foo, Inc.#win:42");
        rec.setMicID("alsa_input.usb");
        rec.setKeepTracks(true);
        rec.setMuteMyVoice(true);
        rec.setSyncSystemInput(false);
    }
    Recorder again({});
    EXPECT_EQ(again.sourceID(), "Foo, Inc.#win:42");
    EXPECT_EQ(again.micID(), "alsa_input.usb");
    EXPECT_TRUE(again.keepTracks());
    EXPECT_TRUE(again.muteMyVoice());
    EXPECT_FALSE(again.syncSystemInput());
}

TEST_F(RecorderModelTest, StringsWithAwkwardCharactersRoundTrip)
{
    // These are hard for the INI format of QSettings: a bare comma makes a list, a leading @ marks
    // a typed value, and outer spaces are trimmed unless quoted. The empty text must come back
    // empty, not as the default source.
    const QStringList texts{"a,b,c", "@Variant(bad)", "quote \" and \\ slash", "Ünïcødé — 日本語", " spaced ", ""};
    for (const QString& text : texts) {
        {
            Recorder rec({});
            rec.setSourceID(text);
        }
        Recorder again({});
        EXPECT_EQ(again.sourceID(), text);
    }
}

TEST_F(RecorderModelTest, HandEditedNonsenseFallsBackPerSetting)
{
    // One bad line must not spoil its neighbours. The unquoted comma still gives the whole name,
    // the broken variant and the word that is no boolean give the defaults, and 1 and FALSE are
    // understood.
    writeSettingsFile("[General]\n"
                      "source=Foo, Inc.\n"
                      "mic=@Variant(\\0\\0\\0\\x7f\\0\\0\\0\\x12)\n"
                      "keepTracks=banana\n"
                      "muteMyVoice=1\n"
                      "syncSystemInput=FALSE\n");
    Recorder rec({});
    EXPECT_EQ(rec.sourceID(), "Foo, Inc.");
    EXPECT_EQ(rec.micID(), "auto");
    EXPECT_FALSE(rec.keepTracks());
    EXPECT_TRUE(rec.muteMyVoice());
    EXPECT_FALSE(rec.syncSystemInput());
}

TEST_F(RecorderModelTest, UnreadableSettingsFileGivesDefaults)
{
    // The length is given because the text holds a zero byte, at which a plain C string would end
    // after two bytes.
    writeSettingsFile(QByteArray("\xff\xfe\x00garbage[[[\n=\n", 16));
    Recorder rec({});
    EXPECT_EQ(rec.sourceID(), "ChatGPT");
    EXPECT_TRUE(rec.syncSystemInput());
}

TEST_F(RecorderModelTest, ObserversAreToldBeforeTheValueIsStored)
{
    Recorder rec({});
    QStringList seen;
    QObject::connect(&rec, &Recorder::willChange, [&](Recorder::Property p) {
        if (p == Recorder::Property::keepTracks)
            seen << (rec.keepTracks() ? "true" : "false");
        if (p == Recorder::Property::message)
            seen << rec.message().value_or("none");
    });
    rec.setKeepTracks(true);
    rec.setMessage("hi");
    // Both handlers ran inside the setters and still read the old values, so an observer that
    // needs the new value has to read it later.
    EXPECT_EQ(seen, (QStringList{"false", "none"}));
}

TEST_F(RecorderModelTest, MessageWritesOneLineWithBarsForLineFeeds)
{
    Recorder rec({});
    logLines(); // let the launch line land first
    // Drops the launch line, so that only messages are counted below.
    QFile::remove(Log::url());
    rec.setMessage(QString("Recording stopped: gone\nSaved x.mp4 (0:05)"));
    rec.setMessage(std::nullopt);
    rec.setMessage(QString(""));
    const QStringList lines = logLines();
    // Three calls give two lines: clearing the message writes nothing, while an empty text is
    // still a message and gets a line.
    ASSERT_EQ(lines.size(), 2);
    EXPECT_TRUE(lines[0].endsWith("  message: Recording stopped: gone | Saved x.mp4 (0:05)"));
    EXPECT_TRUE(lines[1].endsWith("  message: "));
}

} // namespace
