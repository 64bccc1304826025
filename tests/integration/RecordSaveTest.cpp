// Whole recordings made through toggle, against the real X server, PulseAudio,
// espeak-ng and FFmpeg of the headless session, with a fixture "ChatGPT" window.

#include "integration/FixtureProcess.h"
#include "integration/RecorderTakeTest.h"
#include "integration/SoundTestSupport.h"

#include "audio/Mixer.h"
#include "audio/Speaker.h"
#include "platform/desktop/Paths.h"
#include "platform/screen/ScreenService.h"
#include "platform/speech/SpeechEngine.h"
#include "recorder/Recorder.h"
#include "recorder/RecordingNames.h"
#include "support/MovieProbe.h"
#include "support/TaskRunner.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <thread>

#include <qcoro/qcorotask.h>

#include <gtest/gtest.h>

using namespace std::chrono_literals;

static const char* pathName(Recorder::SavePath path)
{
    return path == Recorder::SavePath::live ? "live" : "mixAfterStop";
}

// Test lists show a save path by its name.
static void PrintTo(Recorder::SavePath path, std::ostream* os)
{
    *os << pathName(path);
}

namespace {

constexpr double kFrameSeconds = 1.0 / 30;
constexpr float kSpeechThreshold = 0.02f;
// No sum in a movie goes past this.
constexpr double kCeilingDbfs = -1.0;

using testenv::logLines;

std::vector<float> tail(const std::vector<float>& samples, int channels, double fromSeconds)
{
    const auto first = std::min(samples.size(), size_t(std::max(0.0, fromSeconds) * 48000) * channels);
    return {samples.begin() + first, samples.end()};
}

class RecordSaveTest : public RecorderTakeTest {
protected:
    void SetUp() override
    {
        RecorderTakeTest::SetUp();
        rec = std::make_unique<Recorder>(platform::linuxServices());
    }

    // Record until `seconds` have elapsed, then stop and wait until saved.
    void record(double seconds)
    {
        ASSERT_NO_FATAL_FAILURE(startTake(*rec));
        ASSERT_TRUE(testenv::waitUntil([&] { return rec->elapsed() >= seconds; }, 60s));
        ASSERT_NO_FATAL_FAILURE(stopAndSave(*rec));
    }

    std::unique_ptr<Recorder> rec;
};

// The movie written during the take and the raw take mixed after it are the
// same movie to the user.
class RecordSaveBothPaths : public RecordSaveTest, public testing::WithParamInterface<Recorder::SavePath> {
protected:
    void SetUp() override
    {
        RecordSaveTest::SetUp();
        rec->setSavePath(GetParam());
    }
};

INSTANTIATE_TEST_SUITE_P(Paths, RecordSaveBothPaths,
                         testing::Values(Recorder::SavePath::live, Recorder::SavePath::mixAfterStop),
                         [](const auto& info) { return std::string(pathName(info.param)); });

TEST_P(RecordSaveBothPaths, AWindowTakeIsSavedWithItsToneTheMicrophoneAndTheTracksFile)
{
    FixtureProcess app(
        {"--class", "ChatGPT", "--tone", "440", "--tone-volume", "0.3", "--animate", "--window", "640x480"});
    ASSERT_TRUE(app.ready());
    rec->setSourceID("ChatGPT");
    rec->setKeepTracks(true);
    auto screen = platform::linuxServices().screen;
    const Recorder::FilterResult target = rec->makeFilter(screen->shareableContent(false, true));

    record(5);

    ASSERT_TRUE(rec->lastFile());
    const QString movie = *rec->lastFile();
    if (GetParam() == Recorder::SavePath::live) {
        // Written in fragments during the take, read through one index.
        EXPECT_TRUE(movieprobe::indexAheadOfMedia(movie)) << movieprobe::topLevelBoxes(movie).join(' ').toStdString();
        EXPECT_TRUE(movieprobe::indexAheadOfMedia(RecordingNames::tracksPath(movie)));
    }
    const QString name = QFileInfo(movie).fileName();
    EXPECT_TRUE(QRegularExpression(R"(^Mervane \d{4}-\d\d-\d\d at \d\d\.\d\d\.\d\d\.mp4$)").match(name).hasMatch())
        << name.toStdString();
    EXPECT_EQ(QFileInfo(movie).absolutePath(), platform::Paths::recordingsFolder());
    EXPECT_EQ(rec->message(), "Saved " + name + " (0:05)");

    const QList<movieprobe::Stream> streams = movieprobe::streams(movie);
    ASSERT_EQ(streams.size(), 2);
    EXPECT_EQ(streams[0].codecName, "h264");
    EXPECT_EQ(streams[0].width, target.width);
    EXPECT_EQ(streams[0].height, target.height);
    EXPECT_EQ(streams[1].codecName, "aac");
    EXPECT_EQ(streams[1].sampleRate, 48000);
    EXPECT_EQ(streams[1].channels, 2);

    const std::vector<float> audio = movieprobe::audio(movie, 0, 2);
    EXPECT_GT(movieprobe::toneLevelInBlocks(audio, 440, 1.0, 4.0, 2, 0), 0.05) << "the application's tone";
    EXPECT_GT(movieprobe::toneLevelInBlocks(audio, 660, 1.0, 4.0, 2, 0), 0.05) << "the test microphone";

    // The tracks file sits beside the movie; no raw take is left behind.
    const QString tracks = movie.chopped(4) + ".tracks.mp4";
    EXPECT_TRUE(QFileInfo::exists(tracks));
    // The movie's video is the raw take's, packet for packet.
    const QStringList packets = movieprobe::videoPacketChecksums(movie);
    EXPECT_GT(packets.size(), 100);
    EXPECT_EQ(packets, movieprobe::videoPacketChecksums(tracks));
    EXPECT_EQ(movieprobe::streams(tracks).size(), 3);
    EXPECT_TRUE(QDir(platform::Paths::temporaryFolder()).entryList({"Mervane-*.mp4"}).isEmpty());
    EXPECT_TRUE(QDir(platform::Paths::temporaryFolder()).entryList({"Mervane-say-*"}).isEmpty());

    // The log tells the story in order.
    const QStringList lines = logLines();
    const QStringList beginnings{"start: source=ChatGPT mic=auto screenAccess=true micAccess=3",
                                 "message: Recording ChatGPT · mic: ",
                                 "opening announcement at ",
                                 "stop after 0:05, mic buffers=",
                                 "closing announcement at ",
                                 "message: Saved " + name + " (0:05)"};
    int at = 0;
    for (const QString& beginning : beginnings) {
        while (at < lines.size() && !lines[at].mid(21).startsWith(beginning))
            ++at;
        EXPECT_LT(at, lines.size()) << "missing or out of order: " << beginning.toStdString();
    }
}

// "Also Keep Separate Voice Tracks" is read when the take is saved: switched
// during a take, the setting at the stop decides.
struct TracksSwitch {
    const char* name;
    bool atStart;
    bool atStop;
};

void PrintTo(const TracksSwitch& c, std::ostream* os)
{
    *os << c.name;
}

class KeepTracksSwitchTest : public RecordSaveTest, public testing::WithParamInterface<TracksSwitch> {};

TEST_P(KeepTracksSwitchTest, TheSettingAtTheStopDecides)
{
    FixtureProcess app({"--class", "ChatGPT", "--animate", "--window", "640x480"});
    ASSERT_TRUE(app.ready());
    rec->setSavePath(Recorder::SavePath::live);
    rec->setSourceID("ChatGPT");
    rec->setKeepTracks(GetParam().atStart);
    ASSERT_NO_FATAL_FAILURE(startTake(*rec));
    ASSERT_TRUE(testenv::waitUntil([&] { return rec->elapsed() >= 5; }, 60s));
    rec->setKeepTracks(GetParam().atStop);
    ASSERT_TRUE(testenv::waitUntil([&] { return rec->elapsed() >= 7; }, 60s));
    ASSERT_NO_FATAL_FAILURE(stopAndSave(*rec));

    ASSERT_TRUE(rec->lastFile());
    const QString movie = *rec->lastFile();
    EXPECT_EQ(rec->message(), "Saved " + QFileInfo(movie).fileName() + " (0:07)");
    const QString tracks = RecordingNames::tracksPath(movie);
    EXPECT_EQ(QFileInfo::exists(tracks), GetParam().atStop);
    if (GetParam().atStop) {
        // The whole take, from its first picture on, with its two sound tracks.
        EXPECT_EQ(movieprobe::streams(tracks).size(), 3);
        EXPECT_EQ(movieprobe::videoPacketChecksums(tracks), movieprobe::videoPacketChecksums(movie));
    }
    EXPECT_EQ(QDir(platform::Paths::recordingsFolder()).entryList(QDir::Files).size(), GetParam().atStop ? 2 : 1);
    EXPECT_TRUE(QDir(platform::Paths::temporaryFolder()).entryList({"Mervane-*"}, QDir::Files).isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Switches, KeepTracksSwitchTest,
                         testing::Values(TracksSwitch{"onMidTake", false, true},
                                         TracksSwitch{"offMidTake", true, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(RecordSaveTest, ATakeWhoseStampRepeatsKeepsTheEarlierFiles)
{
    FixtureProcess app({"--class", "ChatGPT", "--window", "640x480"});
    ASSERT_TRUE(app.ready());
    rec->setSourceID("ChatGPT");
    rec->setMicID("none");
    // A raw take kept after a failed save, and a movie, for every stamp the
    // take can get: as if the clock had been set back a minute.
    const QString temporary = platform::Paths::temporaryFolder();
    const QString folder = platform::Paths::recordingsFolder();
    QStringList kept;
    const QDateTime now = QDateTime::currentDateTime();
    for (int s = 0; s < 60; ++s) {
        const QString stamp = Recorder::stamp(now.addSecs(s));
        kept << temporary + "/Mervane-" + stamp + "-raw.mp4" << folder + "/Mervane " + stamp + ".mp4";
    }
    for (const QString& path : kept)
        ASSERT_TRUE(testenv::writeFile(path, "kept"));

    record(1);

    ASSERT_TRUE(rec->lastFile());
    EXPECT_TRUE(
        QRegularExpression(R"(^Saved Mervane .* 2\.mp4 \(0:01\)$)").match(rec->message().value_or("")).hasMatch())
        << rec->message().value_or("").toStdString();
    EXPECT_FALSE(kept.contains(*rec->lastFile()));
    EXPECT_EQ(movieprobe::streams(*rec->lastFile()).size(), 2);
    for (const QString& path : kept)
        EXPECT_EQ(testenv::readFile(path), "kept") << path.toStdString();
    EXPECT_EQ(QDir(temporary).entryList({"*-raw*.mp4"}).size(), kept.size() / 2);
}

TEST_P(RecordSaveBothPaths, ARecordingsFolderDeletedMidTakeIsMadeAgainForTheMovie)
{
    FixtureProcess app({"--class", "ChatGPT", "--window", "640x480", "--animate"});
    ASSERT_TRUE(app.ready());
    rec->setSourceID("ChatGPT");
    rec->setMicID("none");
    rec->setKeepTracks(true);
    const QString folder = platform::Paths::recordingsFolder();
    ASSERT_NO_FATAL_FAILURE(startTake(*rec));
    ASSERT_TRUE(testenv::waitUntil([&] { return rec->elapsed() >= 1; }, 60s));
    ASSERT_TRUE(QDir(folder).removeRecursively());
    ASSERT_TRUE(testenv::waitUntil([&] { return rec->elapsed() >= 3; }, 60s));
    ASSERT_NO_FATAL_FAILURE(stopAndSave(*rec));

    ASSERT_TRUE(rec->lastFile());
    const QString movie = *rec->lastFile();
    EXPECT_EQ(QFileInfo(movie).absolutePath(), folder);
    EXPECT_EQ(rec->message(), "Saved " + QFileInfo(movie).fileName() + " (0:03)");
    EXPECT_EQ(movieprobe::streams(movie).size(), 2);
    // The whole take, the part before the folder went included.
    EXPECT_GT(movieprobe::durationSeconds(movie), 3.0);
    EXPECT_TRUE(QFileInfo::exists(RecordingNames::tracksPath(movie)));
    EXPECT_EQ(logLines().filter("stop: the recordings folder " + folder + " was gone; made again").size(), 1);
}

TEST_P(RecordSaveBothPaths, AnnouncementsAreHeardInTheMovieWhereTheLogPlacesThem)
{
    FixtureProcess app({"--class", "ChatGPT", "--window", "640x480"});
    ASSERT_TRUE(app.ready());
    rec->setSourceID("ChatGPT");
    rec->setMicID("none");

    ASSERT_NO_FATAL_FAILURE(startTake(*rec));
    EXPECT_EQ(rec->message(), "Recording ChatGPT · no mic");
    ASSERT_TRUE(testenv::waitUntil([&] { return rec->elapsed() >= 3; }, 60s));
    ASSERT_NO_FATAL_FAILURE(stopAndSave(*rec));

    ASSERT_TRUE(rec->lastFile());
    EXPECT_TRUE(rec->message()->startsWith("Saved "));
    const double opening = testenv::loggedSeconds(R"(opening announcement at ([\d.]+) s)");
    const double closing = testenv::loggedSeconds(R"(closing announcement at ([\d.]+) s)");
    ASSERT_GE(opening, 0);
    ASSERT_GT(closing, opening);

    const std::vector<float> audio = movieprobe::audio(*rec->lastFile(), 0, 1);
    const double openingLead = spoken("Recording ChatGPT.").lead;
    const double closingLead = spoken("Saved. " + Speaker::spokenDuration(rec->elapsed()) + ".").lead;
    ASSERT_GE(openingLead, 0);
    ASSERT_GE(closingLead, 0);

    const double heardOpening = movieprobe::firstLoudTime(audio, 1, kSpeechThreshold);
    EXPECT_NEAR(heardOpening, opening + openingLead, kFrameSeconds);
    const double heardClosing =
        closing - 0.05 + movieprobe::firstLoudTime(tail(audio, 1, closing - 0.05), 1, kSpeechThreshold);
    EXPECT_NEAR(heardClosing, closing + closingLead, kFrameSeconds);
}

float peakOf(const std::vector<float>& samples)
{
    float p = 0;
    for (float sample : samples)
        p = std::max(p, std::abs(sample));
    return p;
}

double dB(double value)
{
    return 20 * std::log10(value);
}

TEST_P(RecordSaveBothPaths, ALoudTakeStaysAtOrBelowMinusOneDbfs)
{
    // The tone and the test microphone (a -6 dBFS sine) go past full scale
    // together, and further with both announcements.
    FixtureProcess app(
        {"--class", "ChatGPT", "--tone", "440", "--tone-volume", "0.6", "--animate", "--window", "640x480"});
    ASSERT_TRUE(app.ready());
    rec->setSourceID("ChatGPT");
    rec->setKeepTracks(true);
    record(5);
    ASSERT_TRUE(rec->lastFile());
    const QString movie = *rec->lastFile();
    const std::vector<float> audio = movieprobe::audio(movie, 0, 2);
    // The peak is looked for over the whole take, announcements included.
    EXPECT_LE(dB(peakOf(audio)), kCeilingDbfs);
    EXPECT_GT(dB(peakOf(audio)), kCeilingDbfs - 2.0) << "turned down to under the ceiling, not far below it";
    // Compared between the two announcements: the tracks file holds none, so
    // a window with speech in it would differ by the speech.
    const double from = 2.6, to = 3.8;
    for (const double hz : {440.0, 660.0})
        EXPECT_GT(movieprobe::toneLevelInBlocks(audio, hz, from, to, 2, 0), 0.2) << hz << " Hz";
    if (GetParam() != Recorder::SavePath::live)
        return;
    EXPECT_TRUE(logLines().filter("announcements mixed after the take").isEmpty()) << "all placed live";
    // The raw tracks of the same take, mixed the way a raw take is: turned
    // down alike where they are loud.
    const QString mixed = testenv::home() + "/mixed-after.mp4";
    QFile::remove(mixed);
    testenv::run(Mixer::mix(RecordingNames::tracksPath(movie), mixed, {}));
    const std::vector<float> remixed = movieprobe::audio(mixed, 0, 2);
    EXPECT_LE(dB(peakOf(remixed)), kCeilingDbfs) << "the mixer's sum";
    for (const double hz : {440.0, 660.0}) {
        const double levelLive = movieprobe::toneLevelInBlocks(audio, hz, from, to, 2, 0);
        const double levelMixed = movieprobe::toneLevelInBlocks(remixed, hz, from, to, 2, 0);
        EXPECT_NEAR(levelLive, levelMixed, 0.1 * levelMixed) << hz << " Hz";
    }
}

// The tone's level in blocks of 50 ms over [from, to), the middle one: a block
// the sound server left a hole in says nothing of the gain.
double medianToneLevel(const std::vector<float>& stereo, double hz, double from, double to)
{
    std::vector<double> levels;
    for (double at = from; at + 0.05 <= to; at += 0.05)
        levels.push_back(movieprobe::toneLevel(stereo, hz, at, at + 0.05, 2, 0));
    if (levels.empty())
        return 0;
    std::nth_element(levels.begin(), levels.begin() + std::ptrdiff_t(levels.size() / 2), levels.end());
    return levels[levels.size() / 2];
}

TEST_F(RecordSaveTest, AQuietTakeIsNotTurnedDownUnderTheAnnouncements)
{
    // A tone above the voice's highest sound (espeak-ng speaks at 22 kHz), so
    // its level can be read while the opening announcement is spoken over it.
    constexpr double kToneHz = 12000;
    FixtureProcess app({"--class", "ChatGPT", "--tone", QString::number(kToneHz), "--tone-volume", "0.1",
                        "--window", "640x480"});
    ASSERT_TRUE(app.ready());
    std::this_thread::sleep_for(soundtest::kSinkSettle);
    rec->setSavePath(Recorder::SavePath::live);
    rec->setSourceID("ChatGPT");
    rec->setMicID("none");
    record(4);
    ASSERT_TRUE(rec->lastFile());
    const double opening = testenv::loggedSeconds(R"(opening announcement at ([\d.]+) s)");
    const Speech speech = spoken("Recording ChatGPT.");
    ASSERT_GE(opening, 0);
    ASSERT_GT(speech.end, speech.lead);

    const std::vector<float> audio = movieprobe::audio(*rec->lastFile(), 0, 2);
    EXPECT_LT(dB(peakOf(audio)), kCeilingDbfs);
    const double during = medianToneLevel(audio, kToneHz, opening + speech.lead, opening + speech.end);
    const double after = medianToneLevel(audio, kToneHz, opening + speech.end + 0.2, opening + speech.end + 1.2);
    EXPECT_GT(after, 0.05);
    EXPECT_NEAR(dB(during), dB(after), 0.1) << "the tone under the speech is as loud as after it";
}

// A live take's fragments are read while it records, so the stop reads only
// the last few; the movie and its tracks file are finished all the same.
TEST_F(RecordSaveTest, ALiveTakesFragmentsAreReadWhileItRecords)
{
    FixtureProcess app({"--class", "ChatGPT", "--animate", "--window", "640x480"});
    ASSERT_TRUE(app.ready());
    rec->setSavePath(Recorder::SavePath::live);
    rec->setSourceID("ChatGPT");
    rec->setKeepTracks(true);
    record(12);

    ASSERT_TRUE(rec->lastFile());
    const QString movie = *rec->lastFile();
    const QStringList reads = logLines().filter(" fragments read during the take");
    ASSERT_EQ(reads.size(), 2) << reads.join('\n').toStdString();
    for (const QString& line : reads) {
        const int fragments = line.section(": ", -1).section(' ', 0, 0).toInt();
        // A fragment a quarter of a second at most; the first read comes 5 s
        // into the take, the last at most 5 s before its end.
        EXPECT_GE(fragments, 12) << line.toStdString();
    }
    EXPECT_TRUE(movieprobe::indexAheadOfMedia(movie)) << movieprobe::topLevelBoxes(movie).join(' ').toStdString();
    EXPECT_TRUE(movieprobe::indexAheadOfMedia(RecordingNames::tracksPath(movie)));
    // The whole take plays, and the closing words after it.
    EXPECT_GE(movieprobe::readableVideoSeconds(movie), rec->elapsed());
}

TEST_F(RecordSaveTest, ASourceWithoutAWindowEndsIdleWithTheNoWindowTexts)
{
    rec->setSourceID("NoSuchApp");
    rec->toggle();
    ASSERT_TRUE(testenv::waitUntil([&] { return rec->state() == Recorder::State::idle && rec->message(); }, 30s));
    EXPECT_EQ(*rec->message(), "No open NoSuchApp window on screen. Open it (not minimized) and try again.");
    ASSERT_TRUE(testenv::waitUntil(
        [] { return !logLines().filter("speak: \"I can't find a NoSuchApp window.\"").isEmpty(); }, 10s));
}

TEST_F(RecordSaveTest, ClosingTheWindowMidTakeSavesWithANote)
{
    FixtureProcess app({"--class", "ChatGPT", "--animate", "--window", "640x480"});
    ASSERT_TRUE(app.ready());
    rec->setSourceID("ChatGPT");
    ASSERT_NO_FATAL_FAILURE(startTake(*rec));
    ASSERT_TRUE(testenv::waitUntil([&] { return rec->elapsed() >= 2; }, 30s));
    app.command("close 1");
    ASSERT_TRUE(testenv::waitUntil([&] { return rec->state() == Recorder::State::saving; }, 30s));
    ASSERT_TRUE(testenv::waitUntil([&] { return rec->state() == Recorder::State::idle; }, 120s));
    ASSERT_TRUE(rec->message());
    const QStringList message = rec->message()->split('\n');
    ASSERT_EQ(message.size(), 2);
    EXPECT_TRUE(message[0].startsWith("Recording stopped: ")) << message[0].toStdString();
    EXPECT_TRUE(message[1].startsWith("Saved Mervane ")) << message[1].toStdString();
    EXPECT_TRUE(logLines().filter("closing announcement at").isEmpty());
}

TEST_F(RecordSaveTest, AMixFailureKeepsTheRawTakeAndTheLastFile)
{
    FixtureProcess app({"--class", "ChatGPT", "--animate", "--window", "640x480"});
    ASSERT_TRUE(app.ready());
    rec->setSourceID("ChatGPT");
    const auto before = rec->lastFile();
    ASSERT_NO_FATAL_FAILURE(startTake(*rec));
    // Tests run as root, who writes through permission bits: a plain file where
    // the recordings folder should be stops the save for everyone.
    const QString folder = platform::Paths::recordingsFolder();
    ASSERT_TRUE(QDir(folder).removeRecursively());
    QFile blocker(folder);
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    ASSERT_TRUE(testenv::waitUntil([&] { return rec->elapsed() >= 2; }, 30s));
    ASSERT_NO_FATAL_FAILURE(stopAndSave(*rec));
    ASSERT_TRUE(rec->message());
    EXPECT_TRUE(rec->message()->startsWith("Save failed: ")) << rec->message()->toStdString();
    EXPECT_EQ(rec->lastFile(), before);
    EXPECT_EQ(QDir(platform::Paths::temporaryFolder()).entryList({"*-raw.mp4"}).size(), 1);
    QFile::remove(folder);
}

TEST_F(RecordSaveTest, ToggleWhileStartingOrSavingDoesNothing)
{
    FixtureProcess app({"--class", "ChatGPT", "--animate", "--window", "640x480"});
    ASSERT_TRUE(app.ready());
    rec->setSourceID("ChatGPT");
    rec->setMicID("none");
    rec->toggle();
    ASSERT_EQ(rec->state(), Recorder::State::starting);
    rec->toggle();
    ASSERT_TRUE(testenv::waitUntil([&] { return rec->state() == Recorder::State::recording; }, 30s));
    ASSERT_TRUE(testenv::waitUntil([&] { return rec->elapsed() >= 1; }, 30s));
    rec->toggle();
    ASSERT_EQ(rec->state(), Recorder::State::saving);
    rec->toggle();
    ASSERT_TRUE(testenv::waitUntil([&] { return rec->state() == Recorder::State::idle; }, 120s));
    const QStringList lines = logLines();
    EXPECT_EQ(lines.filter("start: source=").size(), 1);
    EXPECT_EQ(lines.filter("stop after ").size(), 1);
    EXPECT_EQ(rec->state(), Recorder::State::idle);
}

} // namespace
