#pragma once

#include <QProcess>
#include <QString>

namespace waylandtest {

// Another program playing a tone, not related to any window of the test.
class OtherProgramTone {
public:
    explicit OtherProgramTone(double hz)
    {
        process_.start(MERVANE_BINARY_DIR "/tests/fixtures/tone_player", {QString::number(hz), "600"});
        process_.waitForStarted();
    }
    ~OtherProgramTone()
    {
        process_.kill();
        process_.waitForFinished(3000);
    }

private:
    QProcess process_;
};

} // namespace waylandtest
