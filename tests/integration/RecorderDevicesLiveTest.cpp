/*
 * Runs a Recorder against the session's sound server and checks, with pactl from outside, that its
 * device lists, stored choices and log lines agree with what the server does. Changes reach the
 * recorder through server events and its sync timer, so the tests wait or spin before they look.
 * The server outlives each test, so the defaults a test moves are put back afterwards, and the log
 * starts empty because its lines are counted.
 */
#include "platform/audio/LinuxLidReader.h"
#include "platform/audio/PulseAudioDevices.h"
#include "platform/core/Log.h"
#include "platform/desktop/Paths.h"
#include "recorder/Recorder.h"
#include "support/Pactl.h"
#include "support/ScopedEnvironmentVariable.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;
using testenv::LoadedModule;
using testenv::pactl;
using testenv::properties;

// The sync timer's period plus room for a busy machine.
constexpr auto kOneTick = 4500ms;

QStringList logLines(const QString& containing)
{
    // section("  ", 1) drops everything up to the first double space: "stamp  set Mac input -> X"
    // becomes "set Mac input -> X" and can be compared whole. A line without a double space
    // becomes empty.
    QStringList found;
    for (const QString& line : testenv::logLines())
        if (line.contains(containing))
            found << line.section("  ", 1);
    return found;
}

bool listsMic(const Recorder& rec, const QString& id)
{
    return std::any_of(rec.mics().begin(), rec.mics().end(), [&](const MicOption& m) { return m.id == id; });
}

bool listsOutput(const Recorder& rec, const QString& uid)
{
    return std::any_of(rec.outputs().begin(), rec.outputs().end(), [&](const auto& o) { return o.uid == uid; });
}

platform::Services audioServices()
{
    // Only sound and lid are filled in; the other services keep their defaults. Each call makes a
    // new PulseAudioDevices, so the environment a test wants must be set before the call.
    platform::Services s;
    s.audio = std::make_shared<platform::PulseAudioDevices>();
    s.lid = std::make_shared<platform::LinuxLidReader>();
    return s;
}

// A Recorder on the session's real sound server: sinks "speakers" (default) and
// "headphones", source "test-mic" (default).
class RecorderDevicesLiveTest : public testing::Test {
protected:
    void SetUp() override
    {
        testenv::clearSettings();
        QDir().mkpath(platform::Paths::logsFolder());
        QFile::remove(Log::url());
    }
    void TearDown() override
    {
        pactl({"set-default-source", "test-mic"});
        pactl({"set-default-sink", "speakers"});
    }
};

TEST_F(RecorderDevicesLiveTest, TheDefaultSourceFollowsTheChosenMicrophone)
{
    Recorder rec(audioServices());
    EXPECT_EQ(rec.mics().first().name, "Automatic (Test Microphone)");

    // Plugged while running: the connection event refreshes the list.
    LoadedModule second{{"module-sine-source", "source_name=second-mic", "frequency=440",
                         properties("source_properties", "Second Microphone")}};
    ASSERT_TRUE(second.loaded());
    ASSERT_TRUE(testenv::waitUntil([&] { return listsMic(rec, "second-mic"); }, 5s));

    // Sync off: the choice is stored, the system's input stays.
    rec.setSyncSystemInput(false);
    rec.setMicID("second-mic");
    EXPECT_EQ(pactl({"get-default-source"}), "test-mic");
    // Sync on: the input moves at once, with one line.
    rec.setSyncSystemInput(true);
    EXPECT_EQ(pactl({"get-default-source"}), "second-mic");
    // The whole list is compared, so this also shows that the choice made with sync off wrote no
    // line.
    EXPECT_EQ(logLines("set Mac input"), QStringList{"set Mac input -> Second Microphone"});
    EXPECT_EQ(rec.mics().first().name, "Automatic (Second Microphone)");
    EXPECT_EQ(rec.selectedMicName(), "Second Microphone");

    // Moved elsewhere: turned back within one timer tick, with one more line.
    ASSERT_TRUE(pactl({"set-default-source", "test-mic"}));
    const auto audio = rec.services().audio;
    EXPECT_TRUE(testenv::waitUntil([&] { return audio->defaultInputID() == "second-mic"; }, kOneTick));
    EXPECT_EQ(pactl({"get-default-source"}), "second-mic");
    testenv::spin(kOneTick); // a further tick finds nothing to do
    // One line from switching sync on and one from turning the source back; a third would mean
    // that the timer repeats a move already made.
    EXPECT_EQ(logLines("set Mac input").size(), 2);

    // Unplugged: the list drops it and the choice reads "Automatic".
    second.unload();
    ASSERT_TRUE(testenv::waitUntil([&] { return !listsMic(rec, "second-mic"); }, 5s));
    EXPECT_EQ(rec.selectedMicName(), "Automatic");
    EXPECT_NE(pactl({"get-default-source"}), "second-mic");
}

TEST_F(RecorderDevicesLiveTest, ChoosingAnOutputMovesTheDefaultSinkAndLogs)
{
    Recorder rec(audioServices());
    EXPECT_EQ(rec.currentOutputName(), "Speakers");
    rec.setOutput("headphones");
    EXPECT_EQ(pactl({"get-default-sink"}), "headphones");
    EXPECT_EQ(rec.currentOutputUID(), "headphones");
    EXPECT_EQ(rec.currentOutputName(), "Headphones");

    LoadedModule sink{{"module-null-sink", "sink_name=usb-headset", properties("sink_properties", "USB Headset")}};
    ASSERT_TRUE(sink.loaded());
    ASSERT_TRUE(testenv::waitUntil([&] { return listsOutput(rec, "usb-headset"); }, 5s));
    sink.unload(); // gone between the list and the choice
    // The recorder still knows the sink, so the log gets its name, "USB Headset", though the
    // server can no longer make it the default and stays on headphones.
    rec.setOutput("usb-headset");
    EXPECT_EQ(pactl({"get-default-sink"}), "headphones");
    EXPECT_EQ(logLines("set Mac output"),
              (QStringList{"set Mac output -> Headphones", "set Mac output -> USB Headset"}));
    // There is no wait here: the list must already be without the sink when setOutput has
    // returned.
    EXPECT_FALSE(listsOutput(rec, "usb-headset"));
}

TEST_F(RecorderDevicesLiveTest, EventsAfterTheRecorderIsGoneAreDropped)
{
    // Held outside the inner block, so the sound service outlives the recorder that used it.
    platform::Services services = audioServices();
    {
        Recorder rec(services);
    }
    LoadedModule mic{{"module-sine-source", "source_name=late-mic"}};
    ASSERT_TRUE(mic.loaded());
    mic.unload();
    testenv::spin(300ms); // the events reach no one, and nothing breaks
    EXPECT_FALSE(services.audio->microphones().isEmpty());
}

TEST_F(RecorderDevicesLiveTest, WithoutASoundServerTheRecorderStillWorks)
{
    // Comes first so that the service and the recorder are both built without a server, and are
    // destroyed before the variable is put back.
    const testenv::ScopedEnvironmentVariable noServer("PULSE_SERVER", "unix:/nonexistent/mervane/pulse/native");
    Recorder rec(audioServices());
    EXPECT_EQ(rec.mics(), (QList<MicOption>{MicOption::automatic(), MicOption::none()}));
    EXPECT_TRUE(rec.outputs().isEmpty());
    EXPECT_EQ(rec.currentOutputUID(), "");
    EXPECT_EQ(rec.currentOutputName(), "System Output");
    rec.setMicID("test-mic");
    EXPECT_EQ(rec.selectedMicName(), "Automatic");
    rec.setOutput("speakers");
    rec.setMuteMyVoice(true);
    rec.syncInput();
    // With no device list to take a name from, the line carries the uid itself.
    EXPECT_EQ(logLines("set Mac output"), QStringList{"set Mac output -> speakers"});
    EXPECT_TRUE(logLines("set Mac input").isEmpty());
    EXPECT_EQ(logLines("mute my voice"), QStringList{"mute my voice: true"});
}

} // namespace
