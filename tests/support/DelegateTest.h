#pragma once

#include "recorder/Recorder.h"
#include "support/TestEnvironment.h"
#include "ui/AppDelegate.h"

#include <gtest/gtest.h>

// The application delegate in this test's home, with no settings and an empty
// log; a quit request that goes through is counted instead of ending the test
// process. Main thread.
class DelegateTest : public testing::Test {
protected:
    void SetUp() override
    {
        testenv::clearSettings();
        testenv::clearLog();
        delegate.setTerminate([this] { ++terminations; });
    }

    void launch() { delegate.applicationDidFinishLaunching({}); }
    Recorder& rec() { return *delegate.recorder(); }

    AppDelegate delegate;
    int terminations = 0;
};
