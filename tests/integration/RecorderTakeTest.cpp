/*
 * Takes a Recorder from idle to recording and back for the tests derived from this class. Both
 * helpers call the same toggle(), so they must be used in turn, startTake first.
 */
#include "integration/RecorderTakeTest.h"

#include "platform/desktop/Paths.h"
#include "recorder/Recorder.h"
#include "support/TestEnvironment.h"

#include <iostream>

using namespace std::chrono_literals;

namespace {

constexpr auto kStartTimeout = 30s;
constexpr auto kSaveTimeout = 120s;

} // namespace

void RecorderTakeTest::SetUp()
{
    platform::Paths::createApplicationFolders();
    testenv::clearLog();
    testenv::clearTakes();
    testenv::clearSettings();
}

void RecorderTakeTest::TearDown()
{
    if (!HasFailure())
        return;
    std::cerr << "The program's log of this test:\n";
    for (const QString& line : testenv::logLines())
        std::cerr << "  " << line.toStdString() << '\n';
}

void RecorderTakeTest::startTake(Recorder& rec)
{
    rec.toggle();
    // A failed ASSERT leaves only this function, so a caller has to check for a fatal failure
    // before it goes on.
    ASSERT_TRUE(testenv::waitUntil([&] { return rec.state() == Recorder::State::recording; }, kStartTimeout))
        << rec.message().value_or("").toStdString();
}

void RecorderTakeTest::stopAndSave(Recorder& rec)
{
    rec.toggle();
    ASSERT_TRUE(testenv::waitUntil([&] { return rec.state() == Recorder::State::idle; }, kSaveTimeout));
}
