/*
 * Exercises the real espeak-ng engine and the Speaker on top of it, judging them from outside as
 * well as by their return values. Engine tests count buffers and outcomes in callbacks, with
 * atomics or a lock because a callback may run while the test waits. Speaker tests run its
 * coroutines to the end, then compare the result with the frame count in the log, with what FFmpeg
 * decodes, or with the playback streams pactl lists. The fixture deletes the log before each test,
 * so whatever is read there comes from the running test. Two tests point PULSE_SERVER at a missing
 * or a private server, leaving the session's own alone.
 */
#include "SoundTestSupport.h"

#include "audio/Speaker.h"
#include "platform/core/Log.h"
#include "platform/desktop/Paths.h"
#include "platform/speech/EspeakEngine.h"
#include "support/MovieProbe.h"
#include "support/ScopedEnvironmentVariable.h"
#include "support/TestEnvironment.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>

#include <qcoro/qcorotask.h>

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>

#include <unistd.h>

using platform::SpeechBuffer;
using platform::SpeechOutcome;

namespace {

// Doubles as a length: the speech is mono, so this many samples or frames last one second.
constexpr int kEspeakRate = 22050;

using testenv::logLines;

// The number in the last "rendered ... (N frames)" line.
qint64 renderedFrames()
{
    // Searched from the newest line back, so after several renders the latest one counts. A line
    // ending in `rendered "Hello" (22050 frames)` gives 22050; with no such line the result is -1,
    // which fails every minimum length checked below.
    const QStringList lines = logLines();
    for (auto it = lines.rbegin(); it != lines.rend(); ++it) {
        const QRegularExpressionMatch m = QRegularExpression(R"(rendered ".*" \((\d+) frames\)$)").match(*it);
        if (m.hasMatch())
            return m.captured(1).toLongLong();
    }
    return -1;
}

// True when the sound server has a playback stream of this process right now.
bool ourStreamIsPlaying()
{
    const QString listing = QString::fromUtf8(movieprobe::run("pactl", {"list", "sink-inputs"}));
    // The closing quote is part of the pattern, so process 123 is not mistaken for 1234.
    return listing.contains(QString("application.process.id = \"%1\"").arg(getpid()));
}

class SpeechTest : public testing::Test {
protected:
    void SetUp() override
    {
        QDir().mkpath(platform::Paths::logsFolder());
        QFile::remove(Log::url());
    }
};

TEST_F(SpeechTest, EspeakListsItsVoicesWithLanguageTagsAndQuality)
{
    platform::speech::EspeakEngine engine;
    const auto voices = engine.voices();
    ASSERT_FALSE(voices.empty());
    bool american = false;
    for (const auto& v : voices) {
        EXPECT_FALSE(v.identifier.isEmpty());
        EXPECT_FALSE(v.name.isEmpty());
        EXPECT_TRUE(v.quality == 1 || v.quality == 2) << v.name.toStdString();
        // Refuses a region left in lower case: "en-us" matches and fails, while "en-US" passes. A
        // longer lower-case part such as "en-scotland" passes too, since two letters must be
        // followed by a hyphen or the end.
        EXPECT_FALSE(QRegularExpression("^[a-z]+-[a-z]{2}(-|$)").match(v.language).hasMatch())
            << v.language.toStdString();
        american = american || (v.language == "en-US" && v.quality == 1);
    }
    EXPECT_TRUE(american);
    ASSERT_TRUE(engine.voiceForLanguage("en-US").has_value());
    EXPECT_EQ(engine.voiceForLanguage("en-US")->language, "en-US");
    // An unknown language gives no voice at all, not a fallback to another one.
    EXPECT_EQ(engine.voiceForLanguage("xx-YY"), std::nullopt);
}

TEST_F(SpeechTest, SynthesisDeliversBuffersAndExactlyOneEndMarkerLast)
{
    platform::speech::EspeakEngine engine;
    std::mutex mutex;
    std::vector<SpeechBuffer> got;
    std::atomic<int> ends = 0;
    engine.synthesize("Recording ChatGPT", std::nullopt, [&](const SpeechBuffer& b) {
        // The lock protects the vector; the end count is atomic so that the wait below can poll it
        // without locking.
        std::lock_guard lock(mutex);
        got.push_back(b);
        ends += b.isEnd() ? 1 : 0;
    });
    ASSERT_TRUE(testenv::waitUntil([&] { return ends > 0; }, std::chrono::seconds(10)));
    // Leaves time for a surplus end marker or a late buffer to arrive; checked at the first
    // marker, the count would be 1 too easily.
    testenv::spin(std::chrono::milliseconds(100));
    std::lock_guard lock(mutex);
    EXPECT_EQ(ends, 1);
    ASSERT_GE(got.size(), 2u);
    EXPECT_TRUE(got.back().isEnd());
    // The end marker is in this list as well, so it too must carry the rate and channel count.
    for (const SpeechBuffer& b : got) {
        EXPECT_EQ(b.sampleRate, kEspeakRate);
        EXPECT_EQ(b.channels, 1);
    }
}

TEST_F(SpeechTest, EnginesAliveAtOnceShareTheOneEspeakThread)
{
    // espeak-ng's state is global: two engines must never call it at once.
    auto first = std::make_unique<platform::speech::EspeakEngine>();
    auto second = std::make_unique<platform::speech::EspeakEngine>();
    std::atomic<int> ends = 0;
    std::atomic<long> samples[2] = {0, 0};
    // Requests alternate between the engines, three each, so six end markers are due in all.
    for (int i = 0; i < 3; ++i) {
        for (int e = 0; e < 2; ++e) {
            auto& engine = e == 0 ? first : second;
            // The engine index is captured by value because the loop has moved on by the time a
            // callback runs; the counters are shared by reference.
            engine->synthesize("Saved. One minute, five seconds.", std::nullopt, [&, e](const SpeechBuffer& b) {
                samples[e] += long(b.samples.size());
                ends += b.isEnd() ? 1 : 0;
            });
        }
    }
    ASSERT_TRUE(testenv::waitUntil([&] { return ends == 6; }, std::chrono::seconds(20)));
    // Three sentences must together exceed 66150 samples, an average of more than one second each.
    EXPECT_GT(samples[0], 3 * kEspeakRate);
    EXPECT_GT(samples[1], 3 * kEspeakRate);
    first.reset();
    // The survivor still speaks.
    ends = 0;
    second->synthesize("Hello", std::nullopt, [&](const SpeechBuffer& b) { ends += b.isEnd() ? 1 : 0; });
    EXPECT_TRUE(testenv::waitUntil([&] { return ends == 1; }, std::chrono::seconds(10)));
}

TEST_F(SpeechTest, RenderWritesTheSpeechAsACafInTheSynthesizersOwnFormat)
{
    Speaker speaker(std::make_shared<platform::speech::EspeakEngine>());
    const std::optional<QString> url = QCoro::waitFor(speaker.render("Recording ChatGPT"));
    ASSERT_TRUE(url.has_value());
    const QList<movieprobe::Stream> streams = movieprobe::streams(*url);
    ASSERT_EQ(streams.size(), 1);
    EXPECT_EQ(streams[0].codecName, "pcm_s16le");
    EXPECT_EQ(streams[0].sampleRate, kEspeakRate);
    EXPECT_EQ(streams[0].channels, 1);
    // FFmpeg reads back exactly the frames the log counted.
    const QByteArray pcm = movieprobe::run("ffmpeg", {"-v", "error", "-i", *url, "-f", "s16le", "-"});
    const qint64 frames = renderedFrames();
    // A mono 16-bit sample takes two bytes, so 44100 bytes of PCM are 22050 frames.
    EXPECT_EQ(pcm.size() / 2, frames);
    EXPECT_GT(frames, kEspeakRate / 2); // about a second of speech
}

TEST_F(SpeechTest, SayIsPlayedThroughOurOwnStreamAndReturnsOnceHeard)
{
    auto engine = std::make_shared<platform::speech::EspeakEngine>();
    Speaker speaker(engine);
    const QString text = "Recording ChatGPT";
    ASSERT_TRUE(QCoro::waitFor(speaker.render(text)).has_value());
    // The earlier render of the same text supplies the length that playback is measured against.
    const double spokenSeconds = double(renderedFrames()) / kEspeakRate;

    bool done = false;
    QElapsedTimer elapsed;
    elapsed.start();
    // Attaching a continuation instead of waiting leaves the test free to look for the stream
    // while the speech plays.
    QCoro::connect(speaker.say(text), &speaker, [&] { done = true; });
    bool sawOurStream = false;
    // The limit lies above the 5.5 seconds allowed below, so speech that never ends fails the test
    // instead of hanging it.
    while (!done && elapsed.elapsed() < 8000) {
        sawOurStream = sawOurStream || ourStreamIsPlaying();
        testenv::spin(std::chrono::milliseconds(100));
    }
    const double seconds = double(elapsed.elapsed()) / 1000.0;
    ASSERT_TRUE(done);
    EXPECT_TRUE(sawOurStream) << "no playback stream carried application.process.id " << getpid();
    // Heard to the end: not before the speech's own length, well before the limit.
    EXPECT_GE(seconds, spokenSeconds - 0.05);
    EXPECT_LT(seconds, 5.5);
    EXPECT_FALSE(ourStreamIsPlaying());
    EXPECT_TRUE(logLines().last().contains("speak done in ")) << logLines().last().toStdString();
}

TEST_F(SpeechTest, WithoutASoundServerSpeechEndsAtOnce)
{
    // Held in an optional so that the variable can be restored before the checks, ahead of the end
    // of the test.
    std::optional<testenv::ScopedEnvironmentVariable> noServer;
    noServer.emplace("PULSE_SERVER", "unix:" + testenv::home().toUtf8() + "/no-such-server");
    auto engine = std::make_shared<platform::speech::EspeakEngine>();
    // -1 stands for "no outcome reported yet"; the wait takes any value from 0 up as an answer.
    std::atomic<int> outcome = -1;
    engine->speak("Hello", std::nullopt, [&](SpeechOutcome o) { outcome = int(o); });
    const bool reported = testenv::waitUntil([&] { return outcome >= 0; }, std::chrono::seconds(3));

    Speaker speaker(engine);
    QElapsedTimer elapsed;
    elapsed.start();
    QCoro::waitFor(speaker.say("Hello"));
    const qint64 sayMs = elapsed.elapsed();
    noServer.reset();

    ASSERT_TRUE(reported);
    EXPECT_EQ(outcome, int(SpeechOutcome::cancelled));
    EXPECT_LT(sayMs, 2000);
}

TEST_F(SpeechTest, SpeechEndsAtOnceWhenTheSoundServerGoesAwayMidSentence)
{
    // Declared before the engine, so the engine is created with PULSE_SERVER already set and
    // destroyed while the private server object still exists.
    soundtest::OwnServer own;
    ASSERT_TRUE(own.server.start()) << own.server.logText().toStdString();
    auto engine = std::make_shared<platform::speech::EspeakEngine>();
    std::atomic<int> outcome = -1;
    engine->speak("This sentence is long enough to be still playing when the sound server is killed halfway.",
                  std::nullopt, [&](SpeechOutcome o) { outcome = int(o); });
    // Long enough for playback to be under way, short enough for the sentence not to be over; the
    // next check proves the second half.
    testenv::spin(std::chrono::milliseconds(1000));
    ASSERT_EQ(outcome, -1) << "still speaking";

    QElapsedTimer elapsed;
    // Started before the kill, so the time spent waiting for the server process to die counts
    // towards the limit of one second.
    elapsed.start();
    own.server.kill();
    const bool reported = testenv::waitUntil([&] { return outcome >= 0; }, std::chrono::seconds(3));

    ASSERT_TRUE(reported);
    EXPECT_EQ(outcome, int(SpeechOutcome::cancelled));
    EXPECT_LT(elapsed.elapsed(), 1000);
}

} // namespace

namespace {

// The real espeak-ng has a voice for each shipped translation: the Speaker
// speaks the translation's language with it, and what it renders is speech.
TEST_F(SpeechTest, EachShippedLanguageIsSpokenByAVoiceOfThatLanguage)
{
    // The voice tag is compared exactly, so a bare "de" and a regional "fr-FR" are both
    // deliberate. Japanese expects the same voice and words as the "C" locale.
    const struct {
        const char* locale;
        const char* voiceLanguage;
        const char* saved; // after 65 s
    } cases[] = {
        {"C", "en-US", "Saved. one minute, five seconds."},
        {"ja_JP", "en-US", "Saved. one minute, five seconds."}, // no translation
        {"de_DE", "de", "Gespeichert. eine Minute, fünf Sekunden."},
        {"fr_FR", "fr-FR", "Enregistré. une minute, cinq secondes."},
        {"es_ES", "es", "Guardado. un minuto, cinco segundos."},
        {"pt_BR", "pt-BR", "Salvo. um minuto, cinco segundos."},
        {"it_IT", "it", "Salvato. un minuto, cinque secondi."},
    };
    auto engine = std::make_shared<platform::speech::EspeakEngine>();
    for (const auto& c : cases) {
        Speaker speaker(engine, QLocale(c.locale), MERVANE_TRANSLATIONS_DIR);
        ASSERT_TRUE(speaker.voice().has_value()) << c.locale;
        EXPECT_EQ(speaker.voice()->language, c.voiceLanguage) << c.locale;
        // 65 seconds splits into one minute and five seconds, which brings both a singular and a
        // plural into each sentence.
        const QString words = speaker.texts().saved(65);
        EXPECT_EQ(words, QString::fromUtf8(c.saved)) << c.locale;
        const std::optional<QString> url = QCoro::waitFor(speaker.render(words));
        ASSERT_TRUE(url.has_value()) << c.locale;
        // Only the logged frame count is needed from here on, so the rendered file is not left
        // behind.
        QFile::remove(*url);
        EXPECT_GT(renderedFrames(), kEspeakRate) << c.locale << ": more than a second of speech";
    }
}

} // namespace
