/*
 * Checks how a Recorder chooses the microphone and the sound output, with fake devices in place of
 * the system's. A test arranges the shared fakes, builds a Recorder from services(), acts on it,
 * then compares the Recorder's lists and names with what the fakes ended up holding. The fakes
 * have to be arranged first, because construction already reads the device lists and syncs the
 * input once. Later changes to a fake show up only after a sync, a setter or a plug event makes
 * the Recorder look again.
 */
#include "platform/core/Log.h"
#include "platform/desktop/Paths.h"
#include "recorder/Recorder.h"
#include "support/FakeAudioDevices.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;
using platform::AudioDeviceEvent;
using platform::Microphone;

const Microphone kTestMic{"test-mic", "Test Microphone", false};
const Microphone kSecondMic{"second-mic", "Second Microphone", false};
const Microphone kBuiltIn{"alsa_input.pci.analog-stereo", "Built-in Audio", true};

// Matches against the whole log line, then cuts everything up to the first double space, so the
// tests compare the message without the prefix in front of it.
QStringList logLines(const QString& containing)
{
    // The file is read directly, so lines still held by the logger have to be written out first.
    Log::flush();
    QStringList found;
    for (const QString& line : testenv::readFile(Log::url()).split('\n', Qt::SkipEmptyParts))
        if (line.contains(containing))
            found << line.section("  ", 1);
    return found;
}

class DeviceSelectionTest : public testing::Test {
protected:
    // Also called by hand for each case of the sync table, so it resets what those cases change:
    // the settings, the default input and the recorded writes. The lid, writesStick and
    // outputWrites are left alone; they start fresh only because each test gets its own fixture.
    void SetUp() override
    {
        testenv::clearSettings();
        QDir().mkpath(platform::Paths::logsFolder());
        QFile::remove(Log::url());
        audio->mics = {kTestMic, kSecondMic};
        audio->defaultInput = kTestMic.uniqueID;
        audio->inputWrites.clear();
        audio->sinks = {{"speakers", QString("Speakers")}, {"headphones", QString("Headphones")}};
        audio->defaultOutput = "speakers";
    }

    // Shares the fakes rather than copying them, so a test can go on changing devices under a
    // Recorder that is already built.
    platform::Services services()
    {
        platform::Services s;
        s.audio = audio;
        s.lid = lid;
        return s;
    }

    // Counts only the changes announced while the action runs; a refresh that arrives later
    // through the event loop is missed. The handler writes to a local variable, so it is
    // disconnected before returning.
    int micsChanges(Recorder& rec, const std::function<void()>& action)
    {
        int count = 0;
        auto c = QObject::connect(&rec, &Recorder::willChange,
                                  [&](Recorder::Property p) { count += p == Recorder::Property::mics; });
        action();
        QObject::disconnect(c);
        return count;
    }

    std::shared_ptr<testenv::FakeAudioDevices> audio = std::make_shared<testenv::FakeAudioDevices>();
    std::shared_ptr<testenv::FakeLidReader> lid = std::make_shared<testenv::FakeLidReader>();
};

TEST_F(DeviceSelectionTest, ListsAreBuiltAtConstruction)
{
    Recorder rec(services());
    EXPECT_EQ(rec.mics(), (QList<MicOption>{{"auto", "Automatic (Test Microphone)"},
                                            {"test-mic", "Test Microphone"},
                                            {"second-mic", "Second Microphone"},
                                            {"none", "No Microphone"}}));
    EXPECT_EQ(rec.outputs(), (QList<Devices::Output>{{"speakers", "Speakers"}, {"headphones", "Headphones"}}));
    EXPECT_EQ(rec.currentOutputUID(), "speakers");
    EXPECT_EQ(rec.currentOutputName(), "Speakers");
    EXPECT_EQ(rec.selectedMicName(), "Automatic (Test Microphone)");
    // The sync during construction finds the default already right, so it writes nothing.
    EXPECT_TRUE(audio->inputWrites.isEmpty());
}

TEST_F(DeviceSelectionTest, WithoutDevicesTheNamesFallBack)
{
    audio->mics.clear();
    audio->defaultInput.reset();
    audio->sinks.clear();
    audio->defaultOutput.reset();
    Recorder rec(services());
    EXPECT_EQ(rec.mics(), (QList<MicOption>{MicOption::automatic(), MicOption::none()}));
    EXPECT_EQ(rec.selectedMicName(), "Automatic");
    EXPECT_EQ(rec.currentOutputUID(), "");
    EXPECT_EQ(rec.currentOutputName(), "System Output");

    // With no services at all the setters still have to be harmless, and a choice that is not in
    // the list reads as automatic.
    Recorder bare({});
    EXPECT_EQ(bare.mics(), (QList<MicOption>{MicOption::automatic(), MicOption::none()}));
    EXPECT_EQ(bare.currentOutputName(), "System Output");
    bare.setMicID("second-mic");
    bare.setOutput("speakers");
    bare.setMuteMyVoice(true);
    EXPECT_EQ(bare.selectedMicName(), "Automatic");
}

TEST_F(DeviceSelectionTest, DefaultOutputWithoutAListedEntryReadsSystemOutput)
{
    audio->defaultOutput = "hidden-sink";
    Recorder rec(services());
    // The uid is passed on as it is, while the name is looked up among the listed sinks and so
    // falls back.
    EXPECT_EQ(rec.currentOutputUID(), "hidden-sink");
    EXPECT_EQ(rec.currentOutputName(), "System Output");
}

TEST_F(DeviceSelectionTest, SyncInputMovesTheDefaultOnlyWhenItShould)
{
    struct Case {
        bool sync;
        QString micID;
        QString expectedDefault;
        QStringList expectedWrites;
    };
    // In the first case setMicID moves the default from test-mic to second-mic with one write; the
    // tick that follows finds it in place and adds none, so exactly one write is expected.
    const QList<Case> cases{
        {true, "second-mic", "second-mic", {"second-mic"}},
        {false, "second-mic", "test-mic", {}},
        {true, "none", "test-mic", {}},
        {false, "none", "test-mic", {}},
        {true, "test-mic", "test-mic", {}},  // already the default
        {true, "unplugged", "test-mic", {}}, // falls back to automatic, the default
        {true, "auto", "test-mic", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE((c.micID + (c.sync ? " sync on" : " sync off")).toStdString());
        // The cases share one fixture: without this, the first would leave second-mic as the
        // default for those after it.
        SetUp();
        Recorder rec(services());
        // Set before the choice, since syncing is on by default and choosing second-mic would
        // otherwise move the default in the "sync off" case.
        rec.setSyncSystemInput(c.sync);
        rec.setMicID(c.micID);
        rec.syncInput(); // a timer tick: nothing more to do
        EXPECT_EQ(audio->defaultInput, c.expectedDefault);
        EXPECT_EQ(audio->inputWrites, c.expectedWrites);
    }
}

TEST_F(DeviceSelectionTest, AChangedInputRefreshesTheListsOnce)
{
    Recorder rec(services());
    EXPECT_EQ(micsChanges(rec, [&] { rec.setMicID("test-mic"); }), 0); // already the default: no refresh
    // The automatic entry names the current default, so moving the default makes the list stale;
    // one write must lead to one refresh, not several.
    EXPECT_EQ(micsChanges(rec, [&] { rec.setMicID("second-mic"); }), 1);
    EXPECT_EQ(rec.mics().first().name, "Automatic (Second Microphone)");
    EXPECT_EQ(rec.selectedMicName(), "Second Microphone");
    EXPECT_EQ(audio->inputWrites, QStringList{"second-mic"});
}

TEST_F(DeviceSelectionTest, ADefaultMovedElsewhereIsTurnedBackOnTheNextTick)
{
    Recorder rec(services());
    rec.setMicID("second-mic");
    // Assigned directly, so it is not among inputWrites and no event is sent; only the next sync
    // can notice it. The two writes expected are the choice and the correction.
    audio->defaultInput = "test-mic"; // another program moved it
    rec.syncInput();
    EXPECT_EQ(audio->defaultInput, "second-mic");
    EXPECT_EQ(audio->inputWrites, (QStringList{"second-mic", "second-mic"}));
}

TEST_F(DeviceSelectionTest, LidClosedMovesAutomaticOffTheBuiltInMicrophone)
{
    audio->mics = {kBuiltIn, kTestMic};
    audio->defaultInput = kBuiltIn.uniqueID;
    // Closed before construction, because the sync done there is the one under test.
    lid->closed = true;
    Recorder rec(services()); // construction syncs once
    EXPECT_EQ(audio->defaultInput, kTestMic.uniqueID);
    EXPECT_EQ(audio->inputWrites, QStringList{"test-mic"});
    EXPECT_EQ(rec.mics().first().name, "Automatic (Test Microphone)");
}

TEST_F(DeviceSelectionTest, AServerThatDoesNotKeepTheDefaultCannotLoopTheSync)
{
    audio->writesStick = false; // says yes, changes nothing
    // Construction writes nothing here, as test-mic is already the automatic choice, so both
    // writes counted below come from setMicID.
    Recorder rec(services());
    rec.setMicID("second-mic");
    // The change and the one nested retry.
    EXPECT_EQ(audio->inputWrites, (QStringList{"second-mic", "second-mic"}));
}

TEST_F(DeviceSelectionTest, SetOutputLogsTheNameOrTheUid)
{
    Recorder rec(services());
    rec.setOutput("headphones");
    EXPECT_EQ(audio->defaultOutput, "headphones");
    EXPECT_EQ(rec.currentOutputUID(), "headphones");
    EXPECT_EQ(rec.currentOutputName(), "Headphones");
    // A sink that is not listed leaves the output as it was and reaches no write, yet it is
    // logged, by its uid for want of a name.
    rec.setOutput("vanished-sink");
    EXPECT_EQ(audio->outputWrites, QStringList{"headphones"});
    EXPECT_EQ(rec.currentOutputUID(), "headphones");
    rec.setOutput("headphones"); // logged even when nothing changes
    EXPECT_EQ(logLines("set Mac output"),
              (QStringList{"set Mac output -> Headphones", "set Mac output -> vanished-sink",
                           "set Mac output -> Headphones"}));
}

TEST_F(DeviceSelectionTest, UnpluggedChoiceReadsAutomaticAfterTheEventRefreshes)
{
    Recorder rec(services());
    // With syncing off the default stays at test-mic, so the events below are what refreshes the
    // list.
    rec.setSyncSystemInput(false);
    rec.setMicID("second-mic");
    EXPECT_EQ(rec.selectedMicName(), "Second Microphone");
    audio->mics = {kTestMic};
    audio->emitEvent({AudioDeviceEvent::Kind::microphone, AudioDeviceEvent::Change::removed, "second-mic"});
    // The refresh follows the event with a delay, hence the wait. Three entries are left:
    // automatic, test-mic and none.
    ASSERT_TRUE(testenv::waitUntil([&] { return rec.mics().size() == 3; }, 2s));
    EXPECT_EQ(rec.selectedMicName(), "Automatic");

    // Changes of a device's state are no plug events.
    audio->mics = {kTestMic, kSecondMic};
    // The second microphone is back in the fake by now, so a refresh would give four entries;
    // three after the pause shows that none took place.
    audio->emitEvent({AudioDeviceEvent::Kind::microphone, AudioDeviceEvent::Change::changed, "test-mic"});
    testenv::spin(50ms);
    EXPECT_EQ(rec.mics().size(), 3);
    // An output's plug event refreshes the microphones too. The choice outlived the unplugging, so
    // its name returns without another setMicID.
    audio->emitEvent({AudioDeviceEvent::Kind::output, AudioDeviceEvent::Change::added, "usb-headset"});
    ASSERT_TRUE(testenv::waitUntil([&] { return rec.mics().size() == 4; }, 2s));
    EXPECT_EQ(rec.selectedMicName(), "Second Microphone");
}

TEST_F(DeviceSelectionTest, MuteMyVoiceWithoutARecordingOnlyStoresAndLogs)
{
    Recorder rec(services());
    rec.setMuteMyVoice(true);
    rec.setMuteMyVoice(false);
    EXPECT_FALSE(rec.muteMyVoice());
    EXPECT_EQ(logLines("mute my voice"), (QStringList{"mute my voice: true", "mute my voice: false"}));
    EXPECT_TRUE(audio->inputWrites.isEmpty());
}

} // namespace
