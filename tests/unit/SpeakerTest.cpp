/*
 * Drives Speaker with a scripted speech engine, and VoiceChoice and spokenDuration with tables of
 * inputs and results. In the Speaker tests the fake must be set up before the Speaker is built,
 * because the voice is chosen during construction. A say then parks its end report in the fake,
 * finishOldest() fires it from a foreign thread, and the event loop run by QCoro::waitFor or
 * testenv::spin lets the waiting coroutine go on. Much of the outcome is read back from the log
 * file, which the fixture deletes before each test so that line counts and the last line belong to
 * that test.
 */
#include "audio/Speaker.h"
#include "audio/VoiceChoice.h"
#include "platform/core/Log.h"
#include "platform/desktop/Paths.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTimer>

#include <qcoro/qcorotask.h>

#include <gtest/gtest.h>

#include <mutex>
#include <thread>

using platform::SpeechBuffer;
using platform::SpeechOutcome;
using platform::SpeechVoice;

namespace {

// A speech engine that speaks nothing: it keeps each utterance's end report
// until the test releases it, and renders the buffers it was given on a
// thread of its own, as a real synthesizer does.
class FakeSpeechEngine : public platform::SpeechEngine {
public:
    // The render threads use this object's members, so they are joined before those members go;
    // destroying a std::thread that is still joinable would also end the process.
    ~FakeSpeechEngine() override
    {
        for (auto& t : threads_)
            t.join();
    }

    std::vector<SpeechVoice> voices() override { return installed; }
    std::optional<SpeechVoice> voiceForLanguage(const QString& tag) override
    {
        askedForLanguage = tag;
        return languageVoice;
    }
    // Returns with the utterance still "speaking": nothing here calls onEnd, so a say that gets no
    // finishOldest() can end only by Speaker's own time limit.
    void speak(const QString& text, const std::optional<SpeechVoice>&, EndReport onEnd) override
    {
        std::lock_guard lock(mutex_);
        spoken.push_back(text);
        reports_.push_back(std::move(onEnd));
    }
    void synthesize(const QString&, const std::optional<SpeechVoice>&, BufferSink onBuffer) override
    {
        // The thread reads `rendered` without the mutex, so a test fills it before calling
        // render() and leaves it alone afterwards. The list is not consumed, and a second render
        // delivers the same buffers again.
        threads_.emplace_back([this, onBuffer = std::move(onBuffer)] {
            for (const SpeechBuffer& b : rendered)
                onBuffer(b);
            // A buffer without samples marks the end of the audio. It is sent even when `rendered`
            // is empty, which is how a render without audio still comes to an end.
            onBuffer(SpeechBuffer{22050, 1, {}});
        });
    }

    // Reports the end of the oldest utterance still speaking, from another thread.
    void finishOldest()
    {
        // The report is moved out under the lock but called after the inner block has released it.
        // A callback that led back into speak() would otherwise block on the same non-recursive
        // mutex.
        EndReport report;
        {
            std::lock_guard lock(mutex_);
            ASSERT_FALSE(reports_.empty());
            report = std::move(reports_.front());
            reports_.erase(reports_.begin());
        }
        // The join means the report has been delivered when this returns, but the waiting
        // coroutine may still need the event loop to run before it resumes.
        std::thread([report] { report(SpeechOutcome::finished); }).join();
    }

    std::vector<SpeechVoice> installed;
    std::optional<SpeechVoice> languageVoice;
    QString askedForLanguage;
    std::vector<SpeechBuffer> rendered;
    QStringList spoken;

private:
    std::mutex mutex_;
    std::vector<EndReport> reports_;
    std::vector<std::thread> threads_;
};

using testenv::logLines;

QString lastLogText()
{
    // The date and time take 19 characters and the two spaces 2 more, so mid(21) leaves just the
    // message, such as "speak done in 0.3 s". An empty log gives an empty string, which lets
    // waitUntil() poll this function before anything is written.
    const QStringList lines = logLines();
    // A line is "yyyy-MM-dd HH:mm:ss  text".
    return lines.isEmpty() ? QString() : lines.last().mid(21);
}

// Runs a say to its end on the event loop; gives the seconds it took.
double secondsToSay(Speaker& speaker, const QString& text)
{
    // waitFor() runs a nested event loop, so timers set beforehand, such as the 300 ms one in the
    // say test, fire while this measures.
    QElapsedTimer t;
    t.start();
    QCoro::waitFor(speaker.say(text));
    return double(t.elapsed()) / 1000.0;
}

class SpeakerTest : public testing::Test {
protected:
    void SetUp() override
    {
        QDir().mkpath(platform::Paths::logsFolder());
        // Some tests expect an exact number of lines, which entries left by an earlier test would
        // break.
        QFile::remove(Log::url());
        engine->installed = {SpeechVoice{"gmw/en-US", "English (America)", "en-US", 1}};
    }
    // Googletest builds a new fixture for each test, so spoken texts and parked reports never
    // carry over. Speaker gets the same pointer, which lets a test steer the engine while it is in
    // use.
    std::shared_ptr<FakeSpeechEngine> engine = std::make_shared<FakeSpeechEngine>();
};

TEST(SpokenDuration, EnglishWordsForWholeSeconds)
{
    // Rounding to whole seconds, halves upwards, comes before the split into units: 59.5 becomes
    // 60 and reads "one minute", not "sixty seconds". Units that are zero are left out, as in
    // 3605, unless the whole duration is zero. Hours are the largest unit, so 105 hours do not
    // turn into days.
    const std::vector<std::pair<double, QString>> cases = {
        {0, "zero seconds"},
        {0.4, "zero seconds"},
        {0.49, "zero seconds"},
        {0.5, "one second"},
        {1, "one second"},
        {2.5, "three seconds"},
        {21, "twenty-one seconds"},
        {45, "forty-five seconds"},
        {59.5, "one minute"},
        {61, "one minute, one second"},
        {125, "two minutes, five seconds"},
        {3600, "one hour"},
        {3605, "one hour, five seconds"},
        {3661, "one hour, one minute, one second"},
        {7322, "two hours, two minutes, two seconds"},
        {36000, "ten hours"},
        {105 * 3600, "one hundred five hours"},
        {1234 * 3600, "one thousand two hundred thirty-four hours"},
    };
    for (const auto& [seconds, words] : cases)
        EXPECT_EQ(Speaker::spokenDuration(seconds), words) << seconds;
}

TEST(VoiceChoice, PreferredTagFromTheLocale)
{
    // Each row holds the language, the locale identifier and the expected tag. Languages other
    // than English fall back to "en-US". A suffix such as "@calendar=gregorian" stays in the tag,
    // which then equals no plain voice tag; the candidates table covers what follows from that.
    const std::vector<std::tuple<QString, QString, QString>> cases = {
        {"en", "en_GB", "en-GB"},
        {"en", "en_US", "en-US"},
        {"en", "en", "en"},
        {"de", "de_DE", "en-US"},
        {"", "", "en-US"},
        {"C", "C", "en-US"},
        {"en", "en_AU@calendar=gregorian", "en-AU@calendar=gregorian"},
    };
    for (const auto& [language, identifier, tag] : cases)
        EXPECT_EQ(VoiceChoice::preferredTag(language, identifier), tag) << identifier.toStdString();
}

TEST(VoiceChoice, ExactTagFirstThenQualityThenTheEnginesOrder)
{
    const SpeechVoice us1{"us1", "US one", "en-US", 1};
    const SpeechVoice us1b{"us1b", "US one b", "en-US", 1};
    const SpeechVoice us3{"us3", "US premium", "en-US", 3};
    const SpeechVoice gb1{"gb1", "GB one", "en-GB", 1};
    const SpeechVoice gb2{"gb2", "GB enhanced", "en-GB", 2};
    const SpeechVoice au3{"au3", "AU premium", "en-AU", 3};
    const SpeechVoice fr3{"fr3", "French", "fr-FR", 3};
    struct Case {
        const char* name;
        std::vector<SpeechVoice> installed;
        QString preferred;
        std::vector<SpeechVoice> expected;
    };
    // In the first row the exact en-GB matches lead, gb2 (quality 2) before gb1 (1), then us3 in
    // spite of its quality 3, while the French voice is dropped. In the second, us1 and us1b tie
    // and stay in installed order, which calls for a stable sort, and au3 (3) precedes gb2 (2).
    const std::vector<Case> cases = {
        {"en-GB beats a better en-US voice", {us3, gb1, gb2, fr3}, "en-GB", {gb2, gb1, us3}},
        {"en-US first for a German locale", {gb2, us1, au3, us1b}, "en-US", {us1, us1b, au3, gb2}},
        {"no exact match: best quality", {us1, gb2, au3, us1b}, "en-AU@calendar=gregorian", {au3, gb2, us1, us1b}},
        {"equal voices keep their order", {us1b, us1}, "en-US", {us1b, us1}},
        {"no English voice", {fr3}, "en-US", {}},
        {"nothing installed", {}, "en-US", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(VoiceChoice::candidates(c.installed, c.preferred), c.expected) << c.name;
}

TEST_F(SpeakerTest, WithoutEnglishVoicesTheEnginesEnUsVoiceOrTheDefaultSpeaks)
{
    // Replaces the fixture's English voice before the Speaker exists. `languageVoice` stays empty
    // too, so both ways of finding a voice fail and the log must name the default.
    engine->installed = {SpeechVoice{"fr", "French", "fr-FR", 1}};
    Speaker speaker(engine);
    EXPECT_EQ(engine->askedForLanguage, "en-US");
    EXPECT_EQ(speaker.voice(), std::nullopt);

    QCoro::Task<> saying = speaker.say("Hello");
    // A QCoro task starts running when it is called, not when it is awaited, so the report is
    // already parked here. The end thus arrives before anyone waits on the task.
    engine->finishOldest();
    QCoro::waitFor(std::move(saying));
    const QStringList lines = logLines();
    ASSERT_GE(lines.size(), 2);
    EXPECT_TRUE(lines[lines.size() - 2].endsWith("  speak: \"Hello\" (voice default)"))
        << lines.join('\n').toStdString();
}

TEST_F(SpeakerTest, SayLogsTheVoiceAndReturnsWhenTheSpeechHasEnded)
{
    Speaker speaker(engine);
    // The timer can fire only once waitFor() runs the loop inside secondsToSay().
    QTimer::singleShot(300, [this] { engine->finishOldest(); });
    const double seconds = secondsToSay(speaker, "Recording ChatGPT");
    EXPECT_GE(seconds, 0.29);
    // Far below the six-second limit, so a say that missed the report and ran into the time limit
    // would fail here.
    EXPECT_LT(seconds, 2.0);
    const QStringList lines = logLines();
    ASSERT_EQ(lines.size(), 2);
    EXPECT_TRUE(lines[0].endsWith("  speak: \"Recording ChatGPT\" (voice English (America))"))
        << lines[0].toStdString();
    EXPECT_TRUE(QRegularExpression(R"(  speak done in 0\.[34] s$)").match(lines[1]).hasMatch())
        << lines[1].toStdString();
}

TEST_F(SpeakerTest, SayGivesUpAfterSixSecondsWhenTheEndNeverComes)
{
    // No report is sent before the say returns, so only the time limit can end the wait.
    Speaker speaker(engine);
    const double seconds = secondsToSay(speaker, "Saved. ");
    EXPECT_GE(seconds, 5.9);
    EXPECT_LT(seconds, 7.0);
    // The log gives the time it waited, which a busy machine stretches a little.
    const QRegularExpressionMatch done = QRegularExpression(R"(^speak done in (\d+\.\d) s$)").match(lastLogText());
    ASSERT_TRUE(done.hasMatch()) << lastLogText().toStdString();
    // The log rounds to one decimal and is measured at a slightly different moment, hence the
    // tolerance.
    EXPECT_NEAR(done.captured(1).toDouble(), seconds, 0.15);
    // The late end report finds no waiter and harms nothing.
    engine->finishOldest();
    // Gives whatever the late report queued a chance to run while the Speaker is still alive.
    testenv::spin(std::chrono::milliseconds(50));
}

TEST_F(SpeakerTest, AnyEndReleasesEveryWaitingSay)
{
    Speaker speaker(engine);
    bool firstDone = false;
    bool secondDone = false;
    QCoro::connect(speaker.say("first"), &speaker, [&] { firstDone = true; });
    QCoro::connect(speaker.say("second"), &speaker, [&] { secondDone = true; });
    // Time enough for a say that wrongly returns without a report to show itself.
    testenv::spin(std::chrono::milliseconds(50));
    EXPECT_FALSE(firstDone || secondDone);
    engine->finishOldest(); // only the first utterance ended
    EXPECT_TRUE(testenv::waitUntil([&] { return firstDone && secondDone; }, std::chrono::seconds(2)));
}

TEST_F(SpeakerTest, AnnounceReturnsAtOnceAndSpeaks)
{
    Speaker speaker(engine);
    speaker.announce("Recording stopped");
    // Checked without running the event loop, so the engine must have been called before
    // announce() returned.
    EXPECT_EQ(engine->spoken, QStringList{"Recording stopped"});
    engine->finishOldest();
    EXPECT_TRUE(testenv::waitUntil([] { return lastLogText().startsWith("speak done in "); }, std::chrono::seconds(2)));
}

TEST_F(SpeakerTest, RenderWritesEveryBufferToANewCafFile)
{
    // Three buffers of 100 samples give the 300 frames in the log; the closing empty buffer adds
    // none. At two bytes a sample that is 600 bytes, the least the file can hold.
    for (int i = 0; i < 3; ++i)
        engine->rendered.push_back(SpeechBuffer{22050, 1, std::vector<int16_t>(100, int16_t(1000 * i))});
    Speaker speaker(engine);
    const std::optional<QString> url = QCoro::waitFor(speaker.render("Hi"));
    ASSERT_TRUE(url.has_value());
    EXPECT_EQ(QFileInfo(*url).path(), platform::Paths::temporaryFolder());
    EXPECT_TRUE(QRegularExpression(R"(^Mervane-say-[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}\.caf$)")
                    .match(QFileInfo(*url).fileName())
                    .hasMatch())
        << url->toStdString();
    // A CAF file: its header, then 300 16-bit samples of data.
    QFile file(*url);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    EXPECT_TRUE(bytes.startsWith("caff"));
    EXPECT_GE(bytes.size(), 600);
    EXPECT_EQ(lastLogText(), "rendered \"Hi\" (300 frames)");
    // Each render has a file of its own.
    const std::optional<QString> again = QCoro::waitFor(speaker.render("Hi"));
    ASSERT_TRUE(again.has_value());
    EXPECT_NE(*again, *url);
}

TEST_F(SpeakerTest, RenderGivesNoFileWhenThereIsNoAudio)
{
    Speaker speaker(engine); // the engine delivers only the end marker
    EXPECT_EQ(QCoro::waitFor(speaker.render("Hi")), std::nullopt);
    EXPECT_EQ(lastLogText(), "rendered \"Hi\" (0 frames)");
}

TEST_F(SpeakerTest, RenderGivesNoFileWhenTheFileCannotBeWritten)
{
    engine->rendered.push_back(SpeechBuffer{22050, 1, std::vector<int16_t>(100, 1)});
    // A plain file where the temporary folder should be: nothing can be created in it.
    const QString folder = platform::Paths::temporaryFolder();
    // The folder has to go first, since a file cannot be created over a directory of the same
    // name.
    QDir(folder).removeRecursively();
    QFile blocker(folder);
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();

    Speaker speaker(engine);
    const std::optional<QString> url = QCoro::waitFor(speaker.render("Hi"));
    // Frees the path again, so that the blocking file does not outlive this test.
    QFile::remove(folder);
    EXPECT_EQ(url, std::nullopt);
    // The engine delivered 100 samples, yet the log says 0: the count is of frames written, not of
    // frames received.
    EXPECT_EQ(lastLogText(), "rendered \"Hi\" (0 frames)");
}

TEST_F(SpeakerTest, WithoutAnEngineSayReturnsAtOnceAndRenderGivesNothing)
{
    Speaker speaker(nullptr);
    EXPECT_EQ(speaker.voice(), std::nullopt);
    // With no engine there is no end to wait for, so the six-second limit must not apply either.
    EXPECT_LT(secondsToSay(speaker, "Hello"), 0.5);
    EXPECT_EQ(QCoro::waitFor(speaker.render("Hello")), std::nullopt);
}

} // namespace

namespace {

// A German user: German words in a German voice when the engine has one,
// else the English words in an English voice, never German words read by an
// English voice.
TEST_F(SpeakerTest, TheUsersLanguageIsSpokenOnlyWithAVoiceOfIt)
{
    const SpeechVoice german{"gmw/de", "German", "de", 1};
    const SpeechVoice english{"gmw/en-US", "English (America)", "en-US", 1};
    // Voice and words have to change together: with the German voice installed, saved(5) gives
    // "fünf Sekunden", and without it the same locale gives "five seconds" in the English voice.
    const struct {
        const char* what;
        std::vector<SpeechVoice> installed;
        SpeechVoice voice;
        QString saved;
        QString logged;
    } cases[] = {
        {"a German voice", {english, german}, german, "Gespeichert. fünf Sekunden.", "speech in de"},
        {"no German voice", {english}, english, "Saved. five seconds.", "speech in English: no voice for de"},
    };
    for (const auto& c : cases) {
        engine->installed = c.installed;
        // Clears the previous row's entries, so the last line read below comes from this Speaker.
        QFile::remove(Log::url());
        Speaker speaker(engine, QLocale("de_DE"), MERVANE_TRANSLATIONS_DIR);
        EXPECT_EQ(speaker.voice(), c.voice) << c.what;
        EXPECT_EQ(speaker.texts().saved(5), c.saved) << c.what;
        EXPECT_EQ(lastLogText(), c.logged) << c.what;
    }
}

} // namespace
