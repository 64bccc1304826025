#include "integration/SpokenWords.h"

#include "audio/Speaker.h"
#include "platform/Services.h"
#include "support/MovieProbe.h"
#include "support/TaskRunner.h"

#include <QFile>

namespace {
constexpr float kSpeechThreshold = 0.02f;
} // namespace

Speech spoken(const QString& text)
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
