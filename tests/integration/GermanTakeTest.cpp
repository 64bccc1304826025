// A take of the real program in a German session, against the real X server,
// PulseAudio, espeak-ng and FFmpeg of the headless session and a notification
// server on its bus: it speaks German with espeak-ng's German voice, the
// saved movie holds the German words where the log places them, and the
// desktop's notification offers its buttons in German. The session needs no
// German locale of the C library: the program takes the language from
// LANG and LANGUAGE.

#include "integration/ChatGPTWindowTest.h"
#include "integration/NotificationServer.h"
#include "integration/SpokenWords.h"

#include "recorder/Settings.h"
#include "support/MovieProbe.h"
#include "support/ScopedEnvironmentVariable.h"
#include "support/TestEnvironment.h"

#include "platform/desktop/Paths.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {

constexpr auto kStartTimeout = 20s;
constexpr auto kAnswerTimeout = 10s;
constexpr auto kSaveTimeout = 60s;
constexpr auto kNotifyTimeout = 10s;
constexpr auto kTakeLength = 3s;
constexpr double kFrameSeconds = 1.0 / 30;
constexpr float kSpeechThreshold = 0.02f;
// The loudness of speech is compared in steps of this many samples (20 ms).
constexpr size_t kEnvelopeStep = movieprobe::kSampleRate / 50;
// The movie's closing words follow the German rendering's loudness at least
// this closely (Pearson's r of the two envelopes, 1 for the same shape).
constexpr double kSameWordsLikeness = 0.9;

// The loudness (RMS) of `sound` in steps of kEnvelopeStep from its first loud
// sample on, `steps` of them.
std::vector<double> envelope(const std::vector<float>& sound, size_t steps)
{
    const double start = movieprobe::firstLoudTime(sound, 1, kSpeechThreshold);
    std::vector<double> out;
    for (size_t i = size_t(std::max(0.0, start) * movieprobe::kSampleRate); out.size() < steps; i += kEnvelopeStep) {
        double sum = 0;
        for (size_t j = i; j < i + kEnvelopeStep; ++j)
            sum += j < sound.size() ? double(sound[j]) * sound[j] : 0;
        out.push_back(std::sqrt(sum / kEnvelopeStep));
    }
    return out;
}

// Pearson's r of the loudness of `heard` and `words`, over the length of `words`.
double likeness(const std::vector<float>& heard, const std::vector<float>& words)
{
    const size_t steps = words.size() / kEnvelopeStep;
    const std::vector<double> a = envelope(heard, steps);
    const std::vector<double> b = envelope(words, steps);
    double ma = 0, mb = 0;
    for (size_t i = 0; i < steps; ++i) {
        ma += a[i] / double(steps);
        mb += b[i] / double(steps);
    }
    double ab = 0, aa = 0, bb = 0;
    for (size_t i = 0; i < steps; ++i) {
        ab += (a[i] - ma) * (b[i] - mb);
        aa += (a[i] - ma) * (a[i] - ma);
        bb += (b[i] - mb) * (b[i] - mb);
    }
    return aa > 0 && bb > 0 ? ab / std::sqrt(aa * bb) : 0;
}

class GermanTakeTest : public ChatGPTWindowTest {
protected:
    void SetUp() override
    {
        testenv::clearSettings();
        // No microphone: the closing words are the movie's last sound.
        Settings().setString("mic", "none");
        ASSERT_NO_FATAL_FAILURE(ChatGPTWindowTest::SetUp());
        ASSERT_TRUE(notifications.ready());
    }

    // What the program says in English where it said `closingWords` in German.
    static QString inEnglish(const QString& closingWords)
    {
        const std::pair<const char*, const char*> counts[] = {{"drei", "three"}, {"vier", "four"}, {"fünf", "five"}};
        for (const auto& [german, english] : counts)
            if (closingWords.contains(QString::fromUtf8(german)))
                return QString("Saved. %1 seconds.").arg(english);
        return {};
    }

    // The words of the log's "speak:" line that begins with `start`; "" when none.
    static QString spokenLine(const QString& start)
    {
        const QRegularExpression said("speak: \"(" + QRegularExpression::escape(start) +
                                      "[^\"]*)\" \\(voice ([^)]*)\\)");
        for (const QString& line : testenv::logLines())
            if (const QRegularExpressionMatch m = said.match(line); m.hasMatch())
                return m.captured(1) + "|" + m.captured(2);
        return {};
    }

    NotificationServer notifications;
    // The session's language, for the program launched in it; a C library
    // setting of its own would come first.
    testenv::ScopedEnvironmentVariable lang{"LANG", "de_DE.UTF-8"};
    testenv::ScopedEnvironmentVariable language{"LANGUAGE", "de_DE.UTF-8"};
    testenv::ScopedEnvironmentVariable all{"LC_ALL", ""};
    testenv::ScopedEnvironmentVariable messages{"LC_MESSAGES", ""};
};

TEST_F(GermanTakeTest, ATakeInAGermanSessionSpeaksGermanAndTheMovieHoldsTheGermanClosingWords)
{
    app = std::make_unique<MervaneProcess>(QStringList{"--start"});
    // The window's message is German too.
    ASSERT_TRUE(MervaneProcess::waitForLog(QString::fromUtf8("  message: Aufnahme von ChatGPT · kein Mikrofon"),
                                           kStartTimeout))
        << testenv::logLines().join('\n').toStdString();
    testenv::spin(kTakeLength);
    const std::optional<MervaneProcess::Launch> stop = app->launchWith({"--stop"}, kAnswerTimeout);
    ASSERT_TRUE(stop.has_value());
    EXPECT_EQ(stop->exitCode, 0) << stop->err.toStdString();
    ASSERT_TRUE(MervaneProcess::waitForLog(" gespeichert (0:0", kSaveTimeout))
        << testenv::logLines().join('\n').toStdString();
    ASSERT_EQ(savedMovies().size(), 1);
    const QString movie = platform::Paths::recordingsFolder() + "/" + savedMovies().first();
    const QString savedMessage = "  message: " + savedMovies().first() + " gespeichert (0:0";
    EXPECT_TRUE(MervaneProcess::waitForLog(savedMessage, kAnswerTimeout)) << savedMessage.toStdString();

    // Said in German, by espeak-ng's German voice; its log stays English.
    EXPECT_EQ(spokenLine("Aufnahme"), "Aufnahme von ChatGPT.|German");
    const QStringList closing = spokenLine("Gespeichert.").split('|');
    ASSERT_EQ(closing.size(), 2) << testenv::logLines().join('\n').toStdString();
    EXPECT_TRUE(QRegularExpression(QString::fromUtf8("^Gespeichert\\. (drei|vier|fünf) Sekunden\\.$"))
                    .match(closing[0])
                    .hasMatch())
        << closing[0].toStdString();
    EXPECT_EQ(closing[1], "German");

    // The German words are in the movie where the log places them: their
    // sound begins and ends as the German voice's rendering of them does,
    // and its loudness follows theirs, not that of the English words.
    const double opening = testenv::loggedSeconds(R"(opening announcement at ([\d.]+) s)");
    const double closingAt = testenv::loggedSeconds(R"(closing announcement at ([\d.]+) s)");
    ASSERT_GE(opening, 0);
    ASSERT_GT(closingAt, opening);
    const QLocale de("de_DE");
    const Speech openingWords = spoken("Aufnahme von ChatGPT.", de);
    const Speech closingWords = spoken(closing[0], de);
    ASSERT_GE(openingWords.lead, 0);
    ASSERT_GE(closingWords.lead, 0);

    const std::vector<float> sound = movieprobe::audio(movie, 0, 1);
    EXPECT_NEAR(movieprobe::firstLoudTime(sound, 1, kSpeechThreshold), opening + openingWords.lead, kFrameSeconds);
    const double from = closingAt - 0.05;
    const double heardClosing =
        from + movieprobe::firstLoudTime(
                   std::vector<float>(sound.begin() + size_t(from * movieprobe::kSampleRate), sound.end()), 1,
                   kSpeechThreshold);
    EXPECT_NEAR(heardClosing, closingAt + closingWords.lead, kFrameSeconds);
    EXPECT_NEAR(movieprobe::lastLoudTime(sound, 1, kSpeechThreshold), closingAt + closingWords.end, 2 * kFrameSeconds);
    const std::vector<float> heard(sound.begin() + size_t(from * movieprobe::kSampleRate), sound.end());
    const double german = likeness(heard, spokenSound(closing[0], de));
    const double english = likeness(heard, spokenSound(inEnglish(closing[0]), QLocale::c()));
    EXPECT_GT(german, kSameWordsLikeness);
    EXPECT_LT(english, kSameWordsLikeness) << "German " << german;

    // The desktop's notification offers its buttons in the desktop's German words.
    const QStringList fields = notifications.nextNotificationFields(kNotifyTimeout);
    ASSERT_EQ(fields.size(), 4) << fields.join('|').toStdString();
    // Headed by the window's German message.
    EXPECT_TRUE(QRegularExpression("^" + QRegularExpression::escape(savedMovies().first()) +
                                   " gespeichert \\(0:0\\d\\)$")
                    .match(fields[1])
                    .hasMatch())
        << fields[1].toStdString();
    EXPECT_EQ(fields[3], "play,Abspielen,show,Im Ordner anzeigen");

    // The command line answers in German; --status keeps the words scripts read.
    const std::optional<MervaneProcess::Launch> notRecording = app->launchWith({"--stop"}, kAnswerTimeout);
    ASSERT_TRUE(notRecording.has_value());
    EXPECT_EQ(notRecording->exitCode, 1);
    // Its last line: Qt 6.8 first warns that the C library has no German
    // locale here, which the session does not need.
    EXPECT_TRUE(notRecording->err.endsWith(QString::fromUtf8("\nmervane: keine Aufnahme läuft\n")) ||
                notRecording->err == QString::fromUtf8("mervane: keine Aufnahme läuft\n"))
        << notRecording->err.toStdString();
    const std::optional<MervaneProcess::Launch> status = app->launchWith({"--status"}, kAnswerTimeout);
    ASSERT_TRUE(status.has_value());
    EXPECT_EQ(status->out, "idle\n");
}

} // namespace
