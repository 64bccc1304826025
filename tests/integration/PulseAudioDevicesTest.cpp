/*
 * Checks device listing, default switching, playback names and plug events against a running
 * PulseAudio server. Modules loaded through pactl play the part of devices being plugged in and
 * pulled out, and what the service reports is compared with the names given to those modules and
 * with what pactl reads back. Some tests also pass the service to the Devices rules, to see that
 * the choice of microphone follows the real server state. The fixture's tests share the session's
 * server and so must restore its defaults; the last test starts a private server instead, because
 * it needs one that is absent, appears and goes away.
 */
#include "platform/audio/PulseAudioDevices.h"
#include "integration/SoundTestSupport.h"
#include "sources/Devices.h"
#include "support/FakeAudioDevices.h"
#include "support/Pactl.h"
#include "support/ScopedEnvironmentVariable.h"
#include "support/TestEnvironment.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;
using platform::AudioDeviceEvent;
using testenv::LoadedModule;
using testenv::pactl;
using testenv::properties;

// Matches on the ID alone, so a caller need not know the display name or the built-in flag.
bool hasMicrophone(const QList<platform::Microphone>& mics, const QString& id)
{
    return std::any_of(mics.begin(), mics.end(), [&](const auto& m) { return m.uniqueID == id; });
}

bool hasOutput(const QList<platform::AudioOutput>& outputs, const QString& uid)
{
    return std::any_of(outputs.begin(), outputs.end(), [&](const auto& o) { return o.uid == uid; });
}

// The session's server: sinks "speakers" (default) and "headphones", source
// "test-mic" (default). Every test leaves the defaults as it found them.
class PulseAudioDevicesTest : public testing::Test {
protected:
    // GoogleTest runs this even after a failed ASSERT has left the test body early, so a
    // half-finished test doesn't pass its changed defaults on to the next one.
    void TearDown() override
    {
        pactl({"set-default-source", "test-mic"});
        pactl({"set-default-sink", "speakers"});
    }
};

TEST_F(PulseAudioDevicesTest, ListsTheSessionsDevicesWithoutMonitors)
{
    // The form factor property is what the listing below turns into the `true` of "Internal Mic";
    // "test-mic" is expected with `false`.
    LoadedModule internal{{"module-sine-source", "source_name=internal-mic",
                           properties("source_properties", "Internal Mic", "device.form_factor=internal")}};
    ASSERT_TRUE(internal.loaded());
    platform::PulseAudioDevices audio;
    ASSERT_TRUE(audio.connected());

    const auto mics = audio.microphones();
    EXPECT_TRUE(mics.contains(platform::Microphone{"test-mic", "Test Microphone", false}));
    EXPECT_TRUE(mics.contains(platform::Microphone{"internal-mic", "Internal Mic", true}));
    EXPECT_FALSE(hasMicrophone(mics, "speakers.monitor"));
    const auto outputs = audio.outputs();
    EXPECT_TRUE(outputs.contains(platform::AudioOutput{"speakers", QString("Speakers")}));
    EXPECT_TRUE(outputs.contains(platform::AudioOutput{"headphones", QString("Headphones")}));
    EXPECT_EQ(audio.defaultInputID(), "test-mic");
    EXPECT_EQ(audio.defaultOutputID(), "speakers");

    // The rules on top see the same and count the internal one as built in.
    testenv::FakeLidReader lid;
    // Holds pointers, so the later change to `lid.closed` reaches the next resolve without
    // building this again.
    const Devices::Platform platform{&audio, &lid};
    EXPECT_EQ(Devices::resolve(platform, MicOption::automatic())->uniqueID, "test-mic");
    // The automatic choice follows the server's default even when that is the built-in microphone.
    // With the lid closed the default is still "internal-mic", yet the choice passes over it to
    // "test-mic".
    ASSERT_TRUE(pactl({"set-default-source", "internal-mic"}));
    EXPECT_EQ(Devices::resolve(platform, MicOption::automatic())->uniqueID, "internal-mic");
    lid.closed = true;
    EXPECT_EQ(Devices::resolve(platform, MicOption::automatic())->uniqueID, "test-mic");
}

TEST_F(PulseAudioDevicesTest, PlayingApplicationsAreNamedWithoutOurOwn)
{
    platform::PulseAudioDevices audio;
    ASSERT_TRUE(audio.connected());
    // Declared outside the block below so that it is still playing when the list is read.
    const soundtest::OwnTone own(880);
    {
        // Leaving this block destroys the player, which is what makes its name disappear from the
        // list.
        soundtest::Player player({"440", "30"});
        ASSERT_TRUE(player.waitUntilPlaying());
        const QStringList playing = audio.playingApplications();
        EXPECT_TRUE(playing.contains("tone_player")) << playing.join(", ").toStdString();
        EXPECT_FALSE(playing.contains("own tone")) << "this process's own playback";
    }
    // The player gone, its name goes too.
    EXPECT_TRUE(testenv::waitUntil([&] { return !audio.playingApplications().contains("tone_player"); },
                                   std::chrono::seconds(5)));
}

TEST_F(PulseAudioDevicesTest, SettingDefaultsMovesTheServersDefaults)
{
    platform::PulseAudioDevices audio;
    // Read back at once, both through pactl as a second client and through the service itself.
    // There is no wait in between, so the setter may return only when both views show the new
    // default.
    EXPECT_TRUE(audio.setDefaultOutput("headphones"));
    EXPECT_EQ(pactl({"get-default-sink"}), "headphones");
    EXPECT_EQ(audio.defaultOutputID(), "headphones");

    LoadedModule second{{"module-sine-source", "source_name=second-mic", "frequency=440"}};
    ASSERT_TRUE(second.loaded());
    EXPECT_TRUE(audio.setDefaultInput("second-mic"));
    EXPECT_EQ(pactl({"get-default-source"}), "second-mic");
    // A refused name must leave the earlier choices standing: "second-mic" and "headphones", not
    // the session's own defaults.
    EXPECT_FALSE(audio.setDefaultInput("no-such-source"));
    EXPECT_FALSE(audio.setDefaultOutput("no-such-sink"));
    EXPECT_EQ(pactl({"get-default-source"}), "second-mic");
    EXPECT_EQ(pactl({"get-default-sink"}), "headphones");
}

TEST_F(PulseAudioDevicesTest, PlugAndUnplugEventsArriveOnTheMainThreadWithTheirIds)
{
    platform::PulseAudioDevices audio;
    QObject context;
    QList<AudioDeviceEvent> events;
    bool onMainThread = true;
    audio.onDevicesChanged(&context, [&](const AudioDeviceEvent& e) {
        // Once false it stays false, so a single delivery on another thread fails the check at the
        // end.
        onMainThread = onMainThread && QThread::currentThread() == context.thread();
        if (e.kind != AudioDeviceEvent::Kind::server)
            events << e;
    });
    // Compares kind, change and ID together and searches everything received so far, so repeated
    // or unrelated events in between do no harm.
    const auto seen = [&](AudioDeviceEvent e) { return testenv::waitUntil([&] { return events.contains(e); }, 5s); };

    LoadedModule mic{{"module-sine-source", "source_name=plug-mic"}};
    ASSERT_TRUE(mic.loaded());
    EXPECT_TRUE(seen({AudioDeviceEvent::Kind::microphone, AudioDeviceEvent::Change::added, "plug-mic"}));
    mic.unload();
    EXPECT_TRUE(seen({AudioDeviceEvent::Kind::microphone, AudioDeviceEvent::Change::removed, "plug-mic"}));

    // A null sink brings a monitor source with it, which gives the loop at the end something to
    // catch.
    LoadedModule sink{{"module-null-sink", "sink_name=plug-sink"}};
    ASSERT_TRUE(sink.loaded());
    EXPECT_TRUE(seen({AudioDeviceEvent::Kind::output, AudioDeviceEvent::Change::added, "plug-sink"}));
    sink.unload();
    EXPECT_TRUE(seen({AudioDeviceEvent::Kind::output, AudioDeviceEvent::Change::removed, "plug-sink"}));
    EXPECT_TRUE(onMainThread);
    // A sink's monitor is no microphone.
    for (const AudioDeviceEvent& e : events)
        EXPECT_FALSE(e.kind == AudioDeviceEvent::Kind::microphone && e.id.endsWith(".monitor")) << e.id.toStdString();
}

TEST_F(PulseAudioDevicesTest, ADeviceThatVanishesBetweenTwoCallsIsSimplyNotFound)
{
    platform::PulseAudioDevices audio;
    const Devices::Platform platform{&audio, nullptr};
    LoadedModule mic{{"module-sine-source", "source_name=brief-mic"}};
    LoadedModule sink{{"module-null-sink", "sink_name=brief-sink"}};
    ASSERT_TRUE(mic.loaded() && sink.loaded());
    const auto mics = Devices::microphones(platform);
    ASSERT_TRUE(hasMicrophone(mics, "brief-mic"));
    ASSERT_TRUE(hasOutput(audio.outputs(), "brief-sink"));
    // Taken while the device still exists; after the unload it is the stale value a caller could
    // be holding.
    const platform::Microphone brief = *Devices::resolve(platform, {"brief-mic", ""});

    mic.unload();
    sink.unload();
    EXPECT_FALSE(Devices::makeDefaultInput(platform, brief));
    EXPECT_FALSE(audio.setDefaultInput("brief-mic"));
    EXPECT_EQ(Devices::resolve(platform, {"brief-mic", ""})->uniqueID, "test-mic"); // the automatic choice
    // No result is checked here; the proof is that "speakers" is still the default below.
    Devices::setDefaultOutput(platform, "brief-sink");
    EXPECT_EQ(pactl({"get-default-source"}), "test-mic");
    EXPECT_EQ(pactl({"get-default-sink"}), "speakers");
}

TEST(PulseAudioAbsentTest, NoServerGivesNothingAndAServerThatAppearsIsPickedUp)
{
    QTemporaryDir dir;
    // Not started yet, but its address can already be used. The folder is declared first and so
    // outlives the server.
    soundtest::PrivateServer server(dir.path(), {"load-module module-sine-source source_name=revived-mic",
                                                 "load-module module-null-sink sink_name=revived-sink"});
    // Must be set before the service is made, or the service would connect to the session's
    // server.
    const testenv::ScopedEnvironmentVariable serverAddress("PULSE_SERVER",
                                                           server.address().toUtf8()); // nobody listens there yet

    platform::PulseAudioDevices audio;
    EXPECT_FALSE(audio.connected());
    EXPECT_TRUE(audio.microphones().isEmpty());
    EXPECT_TRUE(audio.outputs().isEmpty());
    EXPECT_EQ(audio.defaultInputID(), std::nullopt);
    EXPECT_EQ(audio.defaultOutputID(), std::nullopt);
    // Both names exist on the session's server, so these calls would succeed if the service had
    // reached that one by mistake.
    EXPECT_FALSE(audio.setDefaultInput("test-mic"));
    EXPECT_FALSE(audio.setDefaultOutput("speakers"));
    const Devices::Platform platform{&audio, nullptr};
    EXPECT_EQ(Devices::resolve(platform, MicOption::automatic()), std::nullopt);

    QObject context;
    QList<AudioDeviceEvent::Change> serverEvents;
    audio.onDevicesChanged(&context, [&](const AudioDeviceEvent& e) {
        if (e.kind == AudioDeviceEvent::Kind::server)
            serverEvents << e.change;
    });

    // The same service object has to find the server by itself; nothing here asks it to connect
    // again.
    ASSERT_TRUE(server.start());
    ASSERT_TRUE(testenv::waitUntil([&] { return audio.connected(); }, 15s)) << server.logText().toStdString();
    // Waited for separately, since `connected()` may turn true before the event is delivered.
    EXPECT_TRUE(testenv::waitUntil([&] { return serverEvents.contains(AudioDeviceEvent::Change::added); }, 5s));
    EXPECT_EQ(Devices::resolve(platform, MicOption::automatic())->uniqueID, "revived-mic");
    EXPECT_TRUE(hasOutput(audio.outputs(), "revived-sink"));

    server.stop();
    EXPECT_TRUE(testenv::waitUntil([&] { return serverEvents.contains(AudioDeviceEvent::Change::removed); }, 5s));
    // Once the removal has been reported, the connection state and the list must already be
    // cleared, with no further wait.
    EXPECT_FALSE(audio.connected());
    EXPECT_TRUE(audio.microphones().isEmpty());
}

} // namespace
