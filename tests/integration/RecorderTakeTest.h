#pragma once

#include <QString>

#include <gtest/gtest.h>

class Recorder;

// A test of takes that a Recorder of this process records with the headless
// session's services. Each starts from an empty log, no saved movie and no
// raw take left in the temporary folder, and the default settings.
class RecorderTakeTest : public testing::Test {
protected:
    void SetUp() override;

    // Starts a take and waits until it records.
    static void startTake(Recorder& rec);
    // Stops the take that records and waits until it is saved.
    static void stopAndSave(Recorder& rec);

    // The number in the first log line matching `pattern` (one capture
    // group); -1 when no line does.
    static double loggedSeconds(const QString& pattern);

    // Where the speech of an announcement of `text` begins and ends inside
    // its rendered file: the same voice says the same words the same way.
    struct Speech {
        double lead = -1; // -1 when it could not be rendered
        double end = -1;
    };
    static Speech spoken(const QString& text);
};
