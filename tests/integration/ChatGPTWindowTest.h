#pragma once

#include "integration/FixtureProcess.h"
#include "integration/MervaneProcess.h"

#include <gtest/gtest.h>

#include <memory>

// A test of the program run as a user runs it, beside a "ChatGPT" window to
// record: each starts from an empty log and no saved movie, with the window
// open and drawing. The test launches the program into `app`.
class ChatGPTWindowTest : public testing::Test {
protected:
    void SetUp() override;

    // Declared in this order so the program ends before the window it records.
    std::unique_ptr<FixtureProcess> chatgpt;
    std::unique_ptr<MervaneProcess> app;
};
