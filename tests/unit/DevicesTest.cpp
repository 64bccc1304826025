/*
 * Pins down how the Devices functions choose, list and switch audio devices, with fakes standing
 * in for the sound server and the lid. Fixture tests fill the fakes' microphones, sinks and
 * defaults, call a Devices function with the shared platform, then compare the result or the
 * writes the fake recorded. The central function is resolve, which turns a MicOption, the lid
 * position and the default input into one microphone or none. The last suite hands over an empty
 * platform to fix what callers get when there is nothing to ask.
 */
#include "sources/Devices.h"
#include "support/FakeAudioDevices.h"

#include <gtest/gtest.h>

namespace {

using platform::Microphone;

// The last field is the transport flag which, besides the name, makes a microphone count as
// built-in. The other two leave it false and have no "MacBook" in their names, so they are the
// external ones in the lid cases.
const Microphone kBuiltIn{"alsa_input.pci-0000_00_1f.3.analog-stereo", "Built-in Audio Analog Stereo", true};
const Microphone kUsb{"alsa_input.usb-Blue_Yeti-00.analog-stereo", "Yeti Stereo Microphone", false};
const Microphone kHeadset{"bluez_input.00_11_22.headset", "WH-1000XM4", false};

class DevicesTest : public testing::Test {
protected:
    testenv::FakeAudioDevices audio;
    testenv::FakeLidReader lid;
    // Holds pointers to the two fakes, so whatever a test changes in them is seen by the next
    // Devices call without rebuilding this.
    Devices::Platform platform{&audio, &lid};
};

// The automatic choice: lid open/closed x built-in/external default x an
// external microphone present or not.
TEST_F(DevicesTest, AutomaticChoiceFollowsTheLidRule)
{
    struct Case {
        bool lidClosed;
        QList<Microphone> mics;
        // May be empty, or name something that is not in mics.
        std::optional<QString> defaultInput;
        std::optional<QString> expected;
    };
    // The order within mics matters, since ties go to the first match. With the lid closed, no
    // default and {kBuiltIn, kUsb}, the first microphone stands in for the default, turns out to
    // be built-in and gives way to kUsb: the lid rule applies after the fallback.
    const QList<Case> cases{
        {false, {kBuiltIn, kUsb}, kBuiltIn.uniqueID, kBuiltIn.uniqueID},
        {true, {kBuiltIn, kUsb}, kBuiltIn.uniqueID, kUsb.uniqueID},
        {true, {kBuiltIn, kHeadset, kUsb}, kBuiltIn.uniqueID, kHeadset.uniqueID}, // the first external one
        {false, {kBuiltIn}, kBuiltIn.uniqueID, kBuiltIn.uniqueID},
        {true, {kBuiltIn}, kBuiltIn.uniqueID, kBuiltIn.uniqueID}, // no external: the built-in stays
        {false, {kBuiltIn, kUsb, kHeadset}, kHeadset.uniqueID, kHeadset.uniqueID},
        {true, {kBuiltIn, kUsb, kHeadset}, kHeadset.uniqueID, kHeadset.uniqueID}, // an external default stays
        {true, {kUsb}, kUsb.uniqueID, kUsb.uniqueID},
        // No default, or a default that is no microphone (an output's monitor): the first microphone.
        {false, {kBuiltIn, kUsb}, std::nullopt, kBuiltIn.uniqueID},
        {true, {kBuiltIn, kUsb}, std::nullopt, kUsb.uniqueID},
        {false, {kUsb, kBuiltIn}, QString("speakers.monitor"), kUsb.uniqueID},
        // Nothing at all.
        {false, {}, std::nullopt, std::nullopt},
        {true, {}, QString("speakers.monitor"), std::nullopt},
    };
    // The fakes are shared by all rows, so each pass sets all three inputs and nothing carries
    // over from the row before.
    for (const Case& c : cases) {
        lid.closed = c.lidClosed;
        audio.mics = c.mics;
        audio.defaultInput = c.defaultInput;
        const auto chosen = Devices::resolve(platform, MicOption::automatic());
        SCOPED_TRACE(
            QString("lid closed %1, default %2").arg(c.lidClosed).arg(c.defaultInput.value_or("none")).toStdString());
        // Presence is compared first and fatally, so *c.expected below is read only when it holds
        // a value.
        ASSERT_EQ(chosen.has_value(), c.expected.has_value());
        if (chosen) {
            EXPECT_EQ(chosen->uniqueID, *c.expected);
        }
    }
}

TEST_F(DevicesTest, MacBookInTheNameCountsAsBuiltInInAnyCase)
{
    struct Case {
        QString name;
        bool transport;
        bool builtIn;
    };
    // The match needs the letters in one piece: "Mac Book" with a space is external, while
    // "MACBOOK" inside a longer name is built-in.
    const QList<Case> cases{
        {"MacBook Pro Microphone", false, true},  {"macbook air mic", false, true},
        {"Sam's MACBOOK", false, true},           {"Mac Book", false, false},
        {"Yeti Stereo Microphone", false, false}, {"Built-in Audio", true, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Devices::isBuiltIn(Microphone{"id", c.name, c.transport}), c.builtIn) << c.name.toStdString();

    // The name rule steers the automatic choice like the transport does.
    const Microphone namedMac{"usb-mac", "MacBook Pro Microphone", false};
    // Its transport flag is false and it is the default, so only the name rule can make it give
    // way to kUsb.
    audio.mics = {namedMac, kUsb};
    audio.defaultInput = namedMac.uniqueID;
    lid.closed = true;
    EXPECT_EQ(Devices::resolve(platform, MicOption::automatic())->uniqueID, kUsb.uniqueID);
}

TEST_F(DevicesTest, ResolveTakesTheChosenMicrophoneOrFallsBackToAutomatic)
{
    audio.mics = {kBuiltIn, kUsb, kHeadset};
    audio.defaultInput = kBuiltIn.uniqueID;
    // The automatic choice is kBuiltIn with the lid open and kUsb with it closed, so the fallback
    // is compared with two different answers. kHeadset is neither, so an explicit choice cannot
    // pass by accident.
    for (bool closed : {false, true}) {
        lid.closed = closed;
        const auto automatic = Devices::resolve(platform, MicOption::automatic());
        ASSERT_TRUE(automatic);
        // The lookup goes by the id alone; a stale or wrong name does not matter.
        EXPECT_EQ(Devices::resolve(platform, {kHeadset.uniqueID, "whatever the name"}), kHeadset);
        // Unplugged or never present: exactly the automatic choice.
        EXPECT_EQ(Devices::resolve(platform, {"alsa_input.gone", "Gone"}), automatic);
        EXPECT_EQ(Devices::resolve(platform, {"", ""}), automatic);
        // "none" never gives a device, even with microphones present.
        EXPECT_EQ(Devices::resolve(platform, MicOption::none()), std::nullopt);
        // The id decides here too, even beside a name that says otherwise.
        EXPECT_EQ(Devices::resolve(platform, {"none", "Automatic"}), std::nullopt);
    }
}

TEST_F(DevicesTest, OutputsSkipUnnamedIdsAndShowQuestionMarkForMissingNames)
{
    audio.sinks = {{"speakers", QString("Speakers")}, {"", QString("No id")}, {"hdmi", std::nullopt}};
    audio.defaultOutput = "hdmi";
    EXPECT_EQ(Devices::outputs(platform), (QList<Devices::Output>{{"speakers", "Speakers"}, {"hdmi", "?"}}));
    EXPECT_EQ(Devices::defaultOutputUID(platform), "hdmi");
    // A missing default stays missing; the first sink does not take its place.
    audio.defaultOutput = std::nullopt;
    EXPECT_EQ(Devices::defaultOutputUID(platform), std::nullopt);
}

TEST_F(DevicesTest, SetDefaultOutputWritesOnlyKnownOutputs)
{
    audio.sinks = {{"speakers", QString("Speakers")}, {"headphones", QString("Headphones")}};
    audio.defaultOutput = "speakers";
    Devices::setDefaultOutput(platform, "bogus");
    EXPECT_TRUE(audio.outputWrites.isEmpty());
    EXPECT_EQ(audio.defaultOutput, "speakers");
    Devices::setDefaultOutput(platform, "headphones");
    // Comparing the whole list also proves that there was one write only.
    EXPECT_EQ(audio.outputWrites, QStringList{"headphones"});
    EXPECT_EQ(audio.defaultOutput, "headphones");
}

TEST_F(DevicesTest, MakeDefaultInputIsTrueOnlyWhenThisCallChangedIt)
{
    audio.mics = {kBuiltIn, kUsb};
    audio.defaultInput = kBuiltIn.uniqueID;
    EXPECT_FALSE(Devices::makeDefaultInput(platform, kBuiltIn)); // already the default
    EXPECT_TRUE(audio.inputWrites.isEmpty());
    EXPECT_TRUE(Devices::makeDefaultInput(platform, kUsb));
    EXPECT_EQ(audio.defaultInput, kUsb.uniqueID);
    EXPECT_FALSE(Devices::makeDefaultInput(platform, kUsb)); // right after: nothing left to do
    // Still a single entry: the repeated call returned false without writing.
    EXPECT_EQ(audio.inputWrites, QStringList{kUsb.uniqueID});
    EXPECT_FALSE(Devices::makeDefaultInput(platform, kHeadset)); // not (or no longer) there
    // kBuiltIn is present and not the default at this point, so the refusal is the only reason
    // left for false. The result thus tells whether the default really changed, not whether a
    // write was tried.
    audio.acceptWrites = false;
    EXPECT_FALSE(Devices::makeDefaultInput(platform, kBuiltIn)); // the server refused
    EXPECT_EQ(audio.defaultInput, kUsb.uniqueID);
}

TEST_F(DevicesTest, LidIsReadFromTheReaderAndOpenWithoutOne)
{
    lid.closed = true;
    EXPECT_TRUE(Devices::lidClosed(platform));
    lid.closed = false;
    EXPECT_FALSE(Devices::lidClosed(platform));
    EXPECT_FALSE(Devices::lidClosed({&audio, nullptr}));
}

TEST(DevicesWithoutPlatformTest, EveryQueryIsEmpty)
{
    const Devices::Platform nothing;
    EXPECT_TRUE(Devices::microphones(nothing).isEmpty());
    EXPECT_TRUE(Devices::outputs(nothing).isEmpty());
    EXPECT_EQ(Devices::defaultOutputUID(nothing), std::nullopt);
    EXPECT_FALSE(Devices::makeDefaultInput(nothing, kUsb));
    EXPECT_FALSE(Devices::lidClosed(nothing));
    EXPECT_EQ(Devices::resolve(nothing, MicOption::automatic()), std::nullopt);
    // The id matches nothing, and the automatic choice it falls back to is empty as well.
    EXPECT_EQ(Devices::resolve(nothing, {kUsb.uniqueID, ""}), std::nullopt);
    // Nothing to compare: the test passes if the call returns without touching the absent audio
    // service.
    Devices::setDefaultOutput(nothing, "speakers");
}

} // namespace
