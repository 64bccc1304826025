/*
 * Renders an announcement with the program's own voice, reads the samples back and measures where
 * the words start and stop in them.
 */
#include "integration/SpokenWords.h"

#include "audio/Speaker.h"
#include "platform/Services.h"
#include "support/MovieProbe.h"
#include "support/TaskRunner.h"

#include <QFile>

namespace {
constexpr float kSpeechThreshold = 0.02f;
} // namespace

std::vector<float> spokenSound(const QString& text, const QLocale& locale)
{
    Speaker speaker(platform::linuxServices().speech, locale, MERVANE_TRANSLATIONS_DIR);
    auto rendering = speaker.render(text);
    // Runs a nested event loop until the rendering ends, so other events may be handled meanwhile.
    const std::optional<QString> file = QCoro::waitFor(rendering);
    if (!file)
        return {};
    std::vector<float> sound = movieprobe::audio(*file, 0, 1);
    QFile::remove(*file);
    return sound;
}

Speech spoken(const QString& text, const QLocale& locale)
{
    const std::vector<float> sound = spokenSound(text, locale);
    // A failed rendering and a file without samples both end here, leaving both times at -1.
    if (sound.empty())
        return {};
    return {movieprobe::firstLoudTime(sound, 1, kSpeechThreshold),
            movieprobe::lastLoudTime(sound, 1, kSpeechThreshold)};
}
