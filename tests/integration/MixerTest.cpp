/*
 * Runs the mixer on small generated movies and then examines the finished file: its streams, box
 * order, video packets and decoded sound. Pure tones at different pitches tell the sources apart,
 * so a level measured at one frequency shows whether that source is present and how loud it is.
 * Silent raw takes make the first and last loud moments mark an announcement's place. The failure
 * tests check the error's type and text, and most also that no output is left behind.
 */
#include "audio/Mixer.h"
#include "platform/core/RecError.h"
#include "platform/core/PlatformError.h"
#include "support/MovieProbe.h"
#include "support/TaskRunner.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>

#include <qcoro/qcorotask.h>

#include <gtest/gtest.h>

namespace {

// Where an announcement may be found: the 1/600 s grid plus one AAC frame,
// over which the encoder spreads a sudden onset.
constexpr double kPlacementTolerance = 1.0 / 600 + 1024.0 / 48000;
// Well above silence and well below the 0.5 level of the tones whose edges are searched for.
constexpr float kLoud = 0.1f;
constexpr double kRawSeconds = 3.0;

// Runs a mix to its end on the event loop; rethrows its failure.
void mixNow(const QString& raw, const QString& to, const QList<Mixer::Extra>& extras = {})
{
    testenv::run(Mixer::mix(raw, to, extras));
}

QByteArray bytesOf(const QString& path)
{
    // A file that can't be opened reads as empty, so two missing files would compare equal.
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

class MixerTest : public testing::Test {
protected:
    // Each test starts with an empty folder, so no output or cached raw take carries over from
    // another test.
    void SetUp() override
    {
        dir = testenv::home() + "/mix";
        QDir(dir).removeRecursively();
        QDir().mkpath(dir);
    }
    QString file(const QString& name) const { return dir + "/" + name; }

    // A raw take whose two tracks are silent, so only announcements are loud.
    QString silentRaw()
    {
        // Made once per test and reused by later calls within it.
        const QString raw = file("silent-raw.mp4");
        if (!QFile::exists(raw))
            movieprobe::makeRawMovie(raw, kRawSeconds, {{0, 2}, {0, 1}});
        return raw;
    }

    QString dir;
};

TEST_F(MixerTest, OneAudioTrackAndNoAnnouncementsIsAPlainCopy)
{
    const QString raw = file("raw.mp4");
    movieprobe::makeRawMovie(raw, 2.0, {{440, 2}});
    mixNow(raw, file("out.mp4"));
    EXPECT_EQ(bytesOf(file("out.mp4")), bytesOf(raw));
    // Without this, the comparison above would also pass if neither file existed.
    EXPECT_FALSE(bytesOf(raw).isEmpty());
}

TEST_F(MixerTest, TwoTracksBecomeOneAacTrackBesideTheUntouchedVideo)
{
    const QString raw = file("raw.mp4");
    const QString out = file("out.mp4");
    movieprobe::makeRawMovie(raw, kRawSeconds, {{440, 2}, {880, 1}});
    mixNow(raw, out);

    const QList<movieprobe::Stream> streams = movieprobe::streams(out);
    ASSERT_EQ(streams.size(), 2);
    EXPECT_EQ(streams[0].codecType, "video");
    EXPECT_EQ(streams[0].codecName, "h264");
    EXPECT_EQ(streams[1].codecType, "audio");
    EXPECT_EQ(streams[1].codecName, "aac");
    EXPECT_EQ(streams[1].sampleRate, 48000);
    EXPECT_EQ(streams[1].channels, 2);
    // A normal MP4 with its index ahead of the media.
    const QStringList boxes = movieprobe::topLevelBoxes(out);
    EXPECT_FALSE(boxes.contains("moof")) << boxes.join(' ').toStdString();
    // Both boxes must be present before their order is compared: a missing one has index -1, which
    // would count as coming first.
    ASSERT_TRUE(boxes.contains("moov") && boxes.contains("mdat"));
    EXPECT_LT(boxes.indexOf("moov"), boxes.indexOf("mdat"));
    // The video went through packet by packet.
    const QStringList rawPackets = movieprobe::videoPacketChecksums(raw);
    // 3 seconds at 30 frames a second. The fixed count also keeps two empty lists from passing as
    // equal.
    EXPECT_EQ(rawPackets.size(), 90);
    EXPECT_EQ(movieprobe::videoPacketChecksums(out), rawPackets);
    // Both tracks at unity gain; the mono microphone on both sides.
    const std::vector<float> mixed = movieprobe::audio(out, 0, 2);
    // The accepted range is 0.110 to 0.140, so a mix that averaged the tracks, giving 0.0625,
    // would fail. The window from 0.5 to 2.5 s stays clear of the edges.
    for (int channel : {0, 1}) {
        EXPECT_NEAR(movieprobe::toneLevel(mixed, 440, 0.5, 2.5, 2, channel), 0.125, 0.015) << channel;
        EXPECT_NEAR(movieprobe::toneLevel(mixed, 880, 0.5, 2.5, 2, channel), 0.125, 0.015) << channel;
    }
    EXPECT_NEAR(movieprobe::durationSeconds(out), movieprobe::durationSeconds(raw), 0.05);
}

TEST_F(MixerTest, AnAnnouncementLandsAtItsTimeAndNeverPastTheEnd)
{
    const QString raw = silentRaw();
    const QString tone = file("tone.caf");
    movieprobe::makeToneCaf(tone, 1000, 0.5);
    struct Case {
        double at;
        double onset; // -1: not heard
        double end;
    };
    // The tone lasts 0.5 s. At -0.7 it would be over before the movie starts, yet it is moved to
    // zero and heard whole; at 2.8 it would run to 3.3 and is cut at 3.0.
    const std::vector<Case> cases = {
        {1.25, 1.25, 1.75},      // on the grid
        {-0.7, 0.0, 0.5},        // before the start: at zero
        {2.8, 2.8, kRawSeconds}, // cut at the end of the raw movie
        {kRawSeconds, -1, -1},   // at the end: left out
        {4.0, -1, -1},           // beyond it: left out
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "at " << c.at);
        const QString out = file("out.mp4");
        mixNow(raw, out, {{tone, c.at}});
        const std::vector<float> mixed = movieprobe::audio(out, 0, 2);
        const double onset = movieprobe::firstLoudTime(mixed, 2, kLoud);
        const double end = movieprobe::lastLoudTime(mixed, 2, kLoud);
        // The probe gives -1 when nothing in the mix is loud.
        if (c.onset < 0) {
            EXPECT_EQ(onset, -1);
        } else {
            // The tolerance is about 0.0017 + 0.0213 = 0.023 s, so the first case accepts an onset
            // from 1.227 to 1.273.
            EXPECT_NEAR(onset, c.onset, kPlacementTolerance);
            EXPECT_NEAR(end, c.end, kPlacementTolerance);
            // Measured 0.05 s inside each edge: for the cut tone, from 2.85 to 2.95.
            EXPECT_NEAR(movieprobe::toneLevel(mixed, 1000, c.onset + 0.05, c.end - 0.05, 2, 0), 0.5, 0.05);
        }
        EXPECT_LE(movieprobe::durationSeconds(out), movieprobe::durationSeconds(raw) + 0.001);
        // FFmpeg decodes the last AAC frame whole, padding included.
        EXPECT_LE(double(mixed.size() / 2) / 48000, kRawSeconds + 1024.0 / 48000);
    }
}

TEST_F(MixerTest, OverlappingAnnouncementsAreBothHeard)
{
    const QString raw = silentRaw();
    movieprobe::makeToneCaf(file("low.caf"), 1000, 1.0, 0.25);
    movieprobe::makeToneCaf(file("high.caf"), 1500, 1.0, 0.25);
    const QString out = file("out.mp4");
    // The low tone sounds from 0.5 to 1.5 and the high one from 1.0 to 2.0. The windows below fall
    // before, within and after the overlap, and each tone must keep its full 0.25 while both
    // sound.
    mixNow(raw, out, {{file("low.caf"), 0.5}, {file("high.caf"), 1.0}});
    const std::vector<float> mixed = movieprobe::audio(out, 0, 2);
    EXPECT_NEAR(movieprobe::toneLevel(mixed, 1000, 0.6, 0.9, 2, 0), 0.25, 0.03);
    EXPECT_LT(movieprobe::toneLevel(mixed, 1500, 0.6, 0.9, 2, 0), 0.02);
    EXPECT_NEAR(movieprobe::toneLevel(mixed, 1000, 1.1, 1.4, 2, 0), 0.25, 0.03);
    EXPECT_NEAR(movieprobe::toneLevel(mixed, 1500, 1.1, 1.4, 2, 0), 0.25, 0.03);
    EXPECT_NEAR(movieprobe::toneLevel(mixed, 1500, 1.6, 1.9, 2, 0), 0.25, 0.03);
}

TEST_F(MixerTest, AMissingAnnouncementFailsWithThePlatformsError)
{
    const QString out = file("out.mp4");
    try {
        mixNow(silentRaw(), out, {{file("missing.caf"), 1.0}});
        FAIL() << "the mix succeeded";
    } catch (const platform::PlatformError& e) {
        // The message carries the file's name without its folder.
        EXPECT_EQ(e.message(), "missing.caf: No such file or directory");
    }
    EXPECT_FALSE(QFile::exists(out));
}

TEST_F(MixerTest, ARawMovieWithoutVideoFailsAfterTheOldOutputIsGone)
{
    const QString raw = file("audio-only.mp4");
    // The last argument leaves out the video track. Two audio tracks and an announcement keep this
    // away from the plain copy tested above.
    movieprobe::makeRawMovie(raw, 1.0, {{440, 2}, {880, 1}}, false);
    const QString out = file("out.mp4");
    QFile old(out);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("an older movie");
    old.close();
    movieprobe::makeToneCaf(file("tone.caf"), 1000, 0.5);
    try {
        mixNow(raw, out, {{file("tone.caf"), 0.2}});
        FAIL() << "the mix succeeded";
    } catch (const RecError& e) {
        EXPECT_EQ(e.message, "The recording has no video");
        EXPECT_EQ(e.spoken, std::nullopt);
    }
    // The older movie must be gone too, so a failed mix can't be mistaken for a finished one.
    EXPECT_FALSE(QFile::exists(out));
}

TEST_F(MixerTest, AnExistingOutputIsReplaced)
{
    const QString out = file("out.mp4");
    QFile old(out);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    // One mebibyte of a single letter: any stretch of the old file that survived would show up as
    // a run of 64 of them.
    old.write(QByteArray(1 << 20, 'x'));
    old.close();
    movieprobe::makeToneCaf(file("tone.caf"), 1000, 0.5);
    mixNow(silentRaw(), out, {{file("tone.caf"), 1.0}});
    EXPECT_FALSE(bytesOf(out).contains(QByteArray(64, 'x')));
    EXPECT_EQ(movieprobe::streams(out).size(), 2);
    EXPECT_NEAR(movieprobe::firstLoudTime(movieprobe::audio(out, 0, 2), 2, kLoud), 1.0, kPlacementTolerance);
}

TEST_F(MixerTest, AnOutputThatCannotBeWrittenFailsWithThePlatformsError)
{
    movieprobe::makeToneCaf(file("tone.caf"), 1000, 0.5);
    try {
        // The mix is expected to report the missing folder, not to create it.
        mixNow(silentRaw(), file("no/such/folder/out.mp4"), {{file("tone.caf"), 1.0}});
        FAIL() << "the mix succeeded";
    } catch (const platform::PlatformError& e) {
        EXPECT_EQ(e.message(), "out.mp4: No such file or directory");
    }
}

} // namespace
