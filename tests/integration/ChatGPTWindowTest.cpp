/*
 * Clears the log and saved takes, then opens the animated ChatGPT window for the test.
 */
#include "integration/ChatGPTWindowTest.h"

#include "support/TestEnvironment.h"

void ChatGPTWindowTest::SetUp()
{
    testenv::clearLog();
    testenv::clearTakes();
    chatgpt =
        std::make_unique<FixtureProcess>(QStringList{"--class", "ChatGPT", "--window", "640x400+60+120", "--animate"});
    ASSERT_TRUE(chatgpt->ready());
}
