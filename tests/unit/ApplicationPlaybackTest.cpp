/*
 * Checks which playback streams belong to the sound being recorded. A stream is a process id with
 * two names, and a fake process tree supplies parents and names, so no real process is looked at.
 * The tests cover a choice by name, a process learned from a stream that names the application, a
 * known process id, and a whole display.
 */
#include "platform/audio/ApplicationPlayback.h"

#include <QMap>

#include <gtest/gtest.h>

namespace {

using platform::ApplicationPlayback;
using platform::PlaybackStream;

constexpr qint64 kOurs = 50;

// A small process tree: an application named "chatgpt" with a helper, a
// browser with its renderer, an unrelated program and ourselves.
struct Process {
    qint64 parent;
    QString name;
};
const QMap<qint64, Process> kTree{
    {100, {1, "chatgpt"}},    {101, {100, "helper"}}, {102, {101, "sound"}},   {200, {1, "browser"}},
    {201, {200, "renderer"}}, {300, {1, "other"}},    {kOurs, {1, "mervane"}},
};

ApplicationPlayback::Processes fakeProcesses()
{
    // Both lookups accept ids outside the tree: value() then gives a zeroed Process, so the parent
    // is 0, and the name list is empty.
    return {[](qint64 pid) { return kTree.value(pid).parent; },
            [](qint64 pid) { return kTree.contains(pid) ? QStringList{kTree.value(pid).name} : QStringList{}; }};
}

platform::StreamConfiguration byName(const QString& name)
{
    platform::StreamConfiguration config;
    config.audioOfOneApplication = true;
    config.audioApplicationName = name;
    return config;
}

TEST(ApplicationPlaybackTest, ByNameTakesTheNamedApplicationAndItsHelpersOnly)
{
    struct Case {
        const char* what;
        QString chosen;
        PlaybackStream stream;
        bool wanted;
    };
    const QList<Case> cases{
        {"application.name, other case", "ChatGPT", {300, "CHATGPT", "other"}, true},
        {"process binary", "ChatGPT", {300, "Other Player", "chatgpt"}, true},
        {"the named process itself", "ChatGPT", {100, "", ""}, true},
        {"a child process", "ChatGPT", {101, "helper", "helper"}, true},
        {"a grandchild process", "ChatGPT", {102, "Sound Helper", "sound"}, true},
        {"another program", "ChatGPT", {300, "Other", "other"}, false},
        {"a stream with no process", "ChatGPT", {0, "Other", ""}, false},
        {"a name that only starts alike", "Chat", {300, "ChatGPT", "chatgpt"}, false},
        {"our own playback, even named alike", "ChatGPT", {kOurs, "ChatGPT", "mervane"}, false},
        {"no name known: nothing", "", {100, "chatgpt", "chatgpt"}, false},
    };
    for (const Case& c : cases) {
        // A fresh object for each case matters, because a match by name is remembered: after the
        // first case process 300 would count as ChatGPT's, and "another program" would be wanted.
        ApplicationPlayback choice(byName(c.chosen), kOurs, fakeProcesses());
        EXPECT_EQ(choice.wants(c.stream), c.wanted) << c.what;
    }
}

TEST(ApplicationPlaybackTest, AStreamNamingTheApplicationMakesItsProcessTheApplications)
{
    ApplicationPlayback choice(byName("Browser Pro"), kOurs, fakeProcesses());
    const PlaybackStream renderer{201, "renderer", "renderer"};
    // Neither 201 nor its parent 200 is named "Browser Pro" in the tree, so nothing links this
    // stream to the application yet.
    EXPECT_FALSE(choice.wants(renderer));
    EXPECT_FALSE(choice.takeLearnedProcess());

    // The browser's own stream names it: its renderer's stream belongs to it now.
    EXPECT_TRUE(choice.wants({200, "Browser Pro", "browser"}));
    EXPECT_TRUE(choice.takeLearnedProcess());
    // Asking clears the flag, so one learned process is reported once.
    EXPECT_FALSE(choice.takeLearnedProcess());
    EXPECT_TRUE(choice.wants(renderer));
    EXPECT_FALSE(choice.wants({300, "Other", "other"}));
}

TEST(ApplicationPlaybackTest, AKnownProcessOrADisplayNeedsNoName)
{
    platform::StreamConfiguration window;
    window.audioOfOneApplication = true;
    window.audioProcessID = 200;
    ApplicationPlayback ofWindow(window, kOurs, fakeProcesses());
    EXPECT_TRUE(ofWindow.wants({200, "", ""}));
    EXPECT_TRUE(ofWindow.wants({201, "", ""}));
    // With a known id the names do not count: 100 calls itself "browser" but is not under 200.
    EXPECT_FALSE(ofWindow.wants({100, "browser", "browser"}));

    ApplicationPlayback ofDisplay(platform::StreamConfiguration{}, kOurs, fakeProcesses());
    EXPECT_TRUE(ofDisplay.wants({300, "Other", "other"}));
    EXPECT_TRUE(ofDisplay.wants({0, "", ""}));
    EXPECT_FALSE(ofDisplay.wants({kOurs, "Mervane", "mervane"}));
}

} // namespace
