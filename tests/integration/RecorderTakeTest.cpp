#include "integration/RecorderTakeTest.h"

#include "audio/Speaker.h"
#include "platform/desktop/Paths.h"
#include "recorder/Recorder.h"
#include "support/MovieProbe.h"
#include "support/TaskRunner.h"
#include "support/TestEnvironment.h"

#include <QFile>
#include <QRegularExpression>

using namespace std::chrono_literals;

namespace {

constexpr auto kStartTimeout = 30s;
constexpr auto kSaveTimeout = 120s;
constexpr float kSpeechThreshold = 0.02f;

} // namespace

void RecorderTakeTest::SetUp()
{
    platform::Paths::createApplicationFolders();
    testenv::clearLog();
    testenv::clearTakes();
    testenv::clearSettings();
}

void RecorderTakeTest::startTake(Recorder& rec)
{
    rec.toggle();
    ASSERT_TRUE(testenv::waitUntil([&] { return rec.state() == Recorder::State::recording; }, kStartTimeout))
        << rec.message().value_or("").toStdString();
}

void RecorderTakeTest::stopAndSave(Recorder& rec)
{
    rec.toggle();
    ASSERT_TRUE(testenv::waitUntil([&] { return rec.state() == Recorder::State::idle; }, kSaveTimeout));
}

double RecorderTakeTest::loggedSeconds(const QString& pattern)
{
    const QRegularExpression re(pattern);
    for (const QString& line : testenv::logLines())
        if (auto m = re.match(line); m.hasMatch())
            return m.captured(1).toDouble();
    return -1;
}

RecorderTakeTest::Speech RecorderTakeTest::spoken(const QString& text)
{
    Speaker speaker(platform::linuxServices().speech);
    auto rendering = speaker.render(text);
    const std::optional<QString> file = QCoro::waitFor(rendering);
    if (!file)
        return {};
    const std::vector<float> sound = movieprobe::audio(*file, 0, 1);
    QFile::remove(*file);
    return {movieprobe::firstLoudTime(sound, 1, kSpeechThreshold),
            movieprobe::lastLoudTime(sound, 1, kSpeechThreshold)};
}
