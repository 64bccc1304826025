#pragma once

#include "integration/SpokenWords.h"

#include <gtest/gtest.h>

class Recorder;

// A test of takes that a Recorder of this process records with the headless
// session's services. Each starts from an empty log, no saved movie and no
// raw take left in the temporary folder, and the default settings.
class RecorderTakeTest : public testing::Test {
protected:
    void SetUp() override;
    // A failed take's log is printed: what the program said is most of why.
    void TearDown() override;

    // Starts a take and waits until it records.
    static void startTake(Recorder& rec);
    // Stops the take that records and waits until it is saved.
    static void stopAndSave(Recorder& rec);
};
