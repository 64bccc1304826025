#include "platform/media/MovieIndex.h"

#include "platform/core/FileDescriptor.h"
#include "platform/core/PlatformError.h"
#include "platform/media/Mp4Boxes.h"
#include "platform/media/PackedNumbers.h"

#include <QElapsedTimer>
#include <QFile>

#include <fcntl.h>
#include <linux/falloc.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <deque>
#include <limits>
#include <map>
#include <optional>
#include <vector>

namespace platform::media {

namespace {

using mp4::Box;
using mp4::readU32;
using mp4::readU64;

// Sample flag: the sample is not a sync sample (a picture that needs others).
constexpr uint32_t kNonSyncSampleFlag = 0x10000;

// tfhd flags
constexpr uint32_t kBaseDataOffsetPresent = 0x1;
constexpr uint32_t kDescriptionIndexPresent = 0x2;
constexpr uint32_t kDefaultDurationPresent = 0x8;
constexpr uint32_t kDefaultSizePresent = 0x10;
constexpr uint32_t kDefaultFlagsPresent = 0x20;
constexpr uint32_t kDefaultBaseIsMoof = 0x20000;

// trun flags
constexpr uint32_t kDataOffsetPresent = 0x1;
constexpr uint32_t kFirstSampleFlagsPresent = 0x4;
constexpr uint32_t kSampleDurationPresent = 0x100;
constexpr uint32_t kSampleSizePresent = 0x200;
constexpr uint32_t kSampleFlagsPresent = 0x400;
constexpr uint32_t kSampleCtsPresent = 0x800;

struct SampleDefaults {
    uint32_t description = 1;
    uint32_t duration = 0;
    uint32_t size = 0;
    uint32_t flags = 0;
};

struct Chunk {
    uint64_t offset = 0;
    uint32_t samples = 0;
    uint32_t description = 1;
};

// One track's samples as the fragments list them, in decode order. Kept
// packed while the take runs: a take of hours has millions of samples.
struct TrackSamples {
    SampleDefaults defaults; // from trex
    PackedNumbers durations;
    PackedNumbers sizes;
    PackedNumbers ctsOffsets;
    PackedNumbers syncGaps; // from one sync sample's number to the next's (the first from zero)
    uint32_t lastSyncNumber = 0;  // 1-based
    std::deque<Chunk> chunks;
    std::optional<uint64_t> firstDecodeTime;
    uint64_t nextDecodeTime = 0;
    uint64_t durationSum = 0; // of the durations as the fragments list them
    // When samples are shown, from the first decode time: the earliest, and
    // the latest with the number and duration of its sample.
    std::optional<int64_t> firstShown;
    int64_t lastShown = 0;
    size_t lastShownSample = 0;
    uint32_t lastShownDuration = 0;
    bool signedCts = false;

    // After the sample shown at `shownAt` was added.
    void noteShown(int64_t shownAt, uint32_t duration)
    {
        firstShown = std::min(firstShown.value_or(shownAt), shownAt);
        if (durations.size() == 1 || shownAt >= lastShown) {
            lastShown = shownAt;
            lastShownSample = durations.size() - 1;
            lastShownDuration = duration;
        }
    }

    // The last sample's duration changed (the next fragment's decode time says so).
    void lastDurationChanged(uint32_t duration)
    {
        if (lastShownSample + 1 == durations.size())
            lastShownDuration = duration;
    }

    // Where the sample shown last stops being shown, from the first decode
    // time. Not the latest end of any sample: a picture the encoder reordered
    // is shown long before the decode time its duration runs from.
    int64_t presentationEnd() const { return durations.empty() ? 0 : lastShown + int64_t(lastShownDuration); }

    // The last sample's duration in the plain index. The media is shown from
    // its first shown sample on; an encoder that reorders pictures gives them
    // decode times that trail their shown times by a few pictures, and where
    // pictures come far apart (a still screen sends one a second) the decode
    // times can end a second before the last picture is shown. The last
    // sample is then lengthened so that the media lasts until the picture
    // shown last has had its own duration, as the edits say.
    uint32_t closingDuration() const
    {
        if (durations.empty())
            return 0;
        const int64_t mediaEnd = firstShown.value_or(0) + int64_t(durationSum);
        const int64_t closing = durations.back() + std::max<int64_t>(0, presentationEnd() - mediaEnd);
        return uint32_t(std::min<int64_t>(closing, std::numeric_limits<uint32_t>::max()));
    }

    uint64_t mediaDuration() const
    {
        return durations.empty() ? 0 : durationSum - uint64_t(durations.back()) + closingDuration();
    }
    size_t sampleCount() const { return durations.size(); }
};

// ---- reading the fragments ----------------------------------------------------

struct FragmentReader {
    std::map<uint32_t, TrackSamples>& tracks;
    qint64 moofOffset;

    void readTraf(const QByteArray& bytes, const Box& traf, qint64& previousTrafEnd)
    {
        std::optional<Box> tfhd = mp4::child(bytes, traf, "tfhd");
        if (!tfhd)
            throw PlatformError("a fragment names no track");
        const qint64 at = tfhd->payload();
        const uint32_t flags = readU32(bytes, at) & 0xffffff;
        const uint32_t trackId = readU32(bytes, at + 4);
        auto found = tracks.find(trackId);
        if (found == tracks.end())
            throw PlatformError(QString("a fragment of track %1, which the movie does not have").arg(trackId));
        TrackSamples& track = found->second;
        SampleDefaults defaults = track.defaults;
        qint64 field = at + 8;
        uint64_t base = (flags & kDefaultBaseIsMoof) ? uint64_t(moofOffset) : uint64_t(previousTrafEnd);
        if (flags & kBaseDataOffsetPresent) {
            base = readU64(bytes, field);
            field += 8;
        }
        auto optionalField = [&](uint32_t flag, uint32_t& value) {
            if (flags & flag) {
                value = readU32(bytes, field);
                field += 4;
            }
        };
        optionalField(kDescriptionIndexPresent, defaults.description);
        optionalField(kDefaultDurationPresent, defaults.duration);
        optionalField(kDefaultSizePresent, defaults.size);
        optionalField(kDefaultFlagsPresent, defaults.flags);

        if (std::optional<Box> tfdt = mp4::child(bytes, traf, "tfdt"))
            continueAt(track, decodeTime(bytes, *tfdt));
        else if (!track.firstDecodeTime)
            track.firstDecodeTime = 0;

        uint64_t dataEnd = base;
        for (const Box& trun : mp4::children(bytes, traf))
            if (trun.type == "trun")
                dataEnd = readTrun(bytes, trun, track, defaults, base, dataEnd);
        previousTrafEnd = qint64(dataEnd);
    }

    static uint64_t decodeTime(const QByteArray& bytes, const Box& tfdt)
    {
        const qint64 at = tfdt.payload();
        return quint8(bytes[at]) == 1 ? readU64(bytes, at + 4) : readU32(bytes, at + 4);
    }

    // A fragment that starts later or earlier than the previous one ended: the
    // last sample before it is lengthened (or shortened) to meet it, since a
    // plain index states durations, not times.
    static void continueAt(TrackSamples& track, uint64_t decodeTime)
    {
        if (!track.firstDecodeTime) {
            track.firstDecodeTime = decodeTime;
            track.nextDecodeTime = decodeTime;
            return;
        }
        if (decodeTime != track.nextDecodeTime && !track.durations.empty()) {
            const int64_t last = track.durations.back();
            const int64_t adjusted = last + int64_t(decodeTime - track.nextDecodeTime);
            const int64_t duration = std::clamp<int64_t>(adjusted, 1, std::numeric_limits<uint32_t>::max());
            track.durations.setBack(duration);
            track.durationSum += uint64_t(duration - last);
            track.lastDurationChanged(uint32_t(duration));
        }
        track.nextDecodeTime = decodeTime;
    }

    static uint64_t readTrun(const QByteArray& bytes, const Box& trun, TrackSamples& track,
                             const SampleDefaults& defaults, uint64_t base, uint64_t continueFrom)
    {
        const qint64 at = trun.payload();
        const bool signedCts = quint8(bytes[at]) >= 1;
        const uint32_t flags = readU32(bytes, at) & 0xffffff;
        const uint32_t count = readU32(bytes, at + 4);
        qint64 field = at + 8;
        uint64_t position = continueFrom;
        if (flags & kDataOffsetPresent) {
            position = base + int64_t(int32_t(readU32(bytes, field)));
            field += 4;
        }
        std::optional<uint32_t> firstFlags;
        if (flags & kFirstSampleFlagsPresent) {
            firstFlags = readU32(bytes, field);
            field += 4;
        }
        const qint64 perSample = 4 * (!!(flags & kSampleDurationPresent) + !!(flags & kSampleSizePresent) +
                                      !!(flags & kSampleFlagsPresent) + !!(flags & kSampleCtsPresent));
        if (field + perSample * count > trun.end())
            throw PlatformError("a fragment lists more samples than it holds");
        if (count > 0)
            track.chunks.push_back({position, count, defaults.description});
        for (uint32_t i = 0; i < count; ++i) {
            auto next = [&](uint32_t flag, uint32_t fallback) {
                if (!(flags & flag))
                    return fallback;
                const uint32_t value = readU32(bytes, field);
                field += 4;
                return value;
            };
            const uint32_t duration = next(kSampleDurationPresent, defaults.duration);
            const uint32_t size = next(kSampleSizePresent, defaults.size);
            const uint32_t sampleFlags =
                next(kSampleFlagsPresent, (i == 0 && firstFlags) ? *firstFlags : defaults.flags);
            const uint32_t cts = next(kSampleCtsPresent, 0);
            const int64_t ctsOffset = signedCts ? int64_t(int32_t(cts)) : int64_t(cts);
            track.ctsOffsets.push_back(ctsOffset);
            const int64_t shownAt = int64_t(track.nextDecodeTime - *track.firstDecodeTime) + ctsOffset;
            track.durations.push_back(duration);
            track.durationSum += duration;
            track.noteShown(shownAt, duration);
            track.sizes.push_back(size);
            track.signedCts = track.signedCts || (signedCts && int32_t(cts) < 0);
            if (!(sampleFlags & kNonSyncSampleFlag)) {
                const auto number = uint32_t(track.durations.size());
                track.syncGaps.push_back(number - track.lastSyncNumber);
                track.lastSyncNumber = number;
            }
            track.nextDecodeTime += duration;
            position += size;
        }
        return position;
    }
};

// ---- writing the plain index --------------------------------------------------

QByteArray fullBoxPayload(uint8_t version, uint32_t flags)
{
    QByteArray out;
    mp4::appendU32(out, (uint32_t(version) << 24) | flags);
    return out;
}

QByteArray runLengthTable(const char* type, uint8_t version, const PackedNumbers& values)
{
    QByteArray entries;
    uint32_t runs = 0;
    values.forEachRun([&](int64_t value, uint64_t count) {
        mp4::appendU32(entries, uint32_t(count));
        mp4::appendU32(entries, uint32_t(value));
        ++runs;
    });
    QByteArray payload = fullBoxPayload(version, 0);
    mp4::appendU32(payload, runs);
    return mp4::box(type, payload + entries);
}

QByteArray timeToSample(const TrackSamples& track)
{
    PackedNumbers durations = track.durations;
    if (!durations.empty())
        durations.setBack(track.closingDuration());
    return runLengthTable("stts", 0, durations);
}

std::optional<QByteArray> compositionOffsets(const TrackSamples& track)
{
    bool allZero = true;
    track.ctsOffsets.forEachRun([&](int64_t value, uint64_t) { allZero = allZero && value == 0; });
    if (allZero)
        return std::nullopt;
    return runLengthTable("ctts", track.signedCts ? 1 : 0, track.ctsOffsets);
}

std::optional<QByteArray> syncSamples(const TrackSamples& track)
{
    if (track.syncGaps.size() == track.sampleCount())
        return std::nullopt; // every sample is a sync sample
    QByteArray payload = fullBoxPayload(0, 0);
    mp4::appendU32(payload, uint32_t(track.syncGaps.size()));
    uint32_t number = 0;
    track.syncGaps.forEach([&](int64_t gap) {
        number += uint32_t(gap);
        mp4::appendU32(payload, number);
    });
    return mp4::box("stss", payload);
}

QByteArray sampleToChunk(const TrackSamples& track)
{
    QByteArray entries;
    uint32_t count = 0;
    for (size_t i = 0; i < track.chunks.size(); ++i) {
        const Chunk& c = track.chunks[i];
        if (i > 0 && c.samples == track.chunks[i - 1].samples && c.description == track.chunks[i - 1].description)
            continue;
        mp4::appendU32(entries, uint32_t(i + 1));
        mp4::appendU32(entries, c.samples);
        mp4::appendU32(entries, c.description);
        ++count;
    }
    QByteArray payload = fullBoxPayload(0, 0);
    mp4::appendU32(payload, count);
    return mp4::box("stsc", payload + entries);
}

QByteArray sampleSizes(const TrackSamples& track)
{
    QByteArray payload = fullBoxPayload(0, 0);
    size_t runs = 0;
    track.sizes.forEachRun([&](int64_t, uint64_t) { ++runs; });
    const bool allEqual = runs == 1;
    mp4::appendU32(payload, allEqual ? uint32_t(track.sizes.back()) : 0);
    mp4::appendU32(payload, uint32_t(track.sizes.size()));
    if (!allEqual)
        track.sizes.forEach([&](int64_t size) { mp4::appendU32(payload, uint32_t(size)); });
    return mp4::box("stsz", payload);
}

// `shift`: how far the media will have moved from where it was read.
QByteArray chunkOffsets(const TrackSamples& track, int64_t shift)
{
    const bool wide = std::any_of(track.chunks.begin(), track.chunks.end(), [&](const Chunk& c) {
        return c.offset + shift > std::numeric_limits<uint32_t>::max();
    });
    QByteArray payload = fullBoxPayload(0, 0);
    mp4::appendU32(payload, uint32_t(track.chunks.size()));
    for (const Chunk& c : track.chunks) {
        if (wide)
            mp4::appendU64(payload, c.offset + shift);
        else
            mp4::appendU32(payload, uint32_t(c.offset + shift));
    }
    return mp4::box(wide ? "co64" : "stco", payload);
}

// The sample tables of the plain index; sample descriptions and any other
// boxes of the fragmented index's (empty) table are kept as they are.
QByteArray sampleTable(const QByteArray& bytes, const Box& stbl, const TrackSamples& track, int64_t shift)
{
    static const QList<QByteArray> kRebuilt{"stts", "ctts", "stss", "stsc", "stsz", "stz2", "stco", "co64"};
    QByteArray out;
    QByteArray kept;
    for (const Box& b : mp4::children(bytes, stbl)) {
        if (b.type == "stsd")
            out += mp4::bytesOf(bytes, b);
        else if (!kRebuilt.contains(b.type))
            kept += mp4::bytesOf(bytes, b);
    }
    out += timeToSample(track);
    if (auto stss = syncSamples(track))
        out += *stss;
    if (auto ctts = compositionOffsets(track))
        out += *ctts;
    out += sampleToChunk(track) + sampleSizes(track) + chunkOffsets(track, shift);
    return mp4::box("stbl", out + kept);
}

// A movie/track/media header with its duration set. Version 0 keeps 32-bit
// times; a duration that does not fit moves the box to version 1.
QByteArray withDuration(const QByteArray& bytes, const Box& header, uint64_t duration)
{
    const qint64 at = header.payload();
    const uint8_t version = quint8(bytes[at]);
    const bool isTrackHeader = header.type == "tkhd";
    // Fields between the times and the duration: tkhd has track_ID and a
    // reserved word, mvhd and mdhd a timescale.
    const int middleBytes = isTrackHeader ? 8 : 4;
    const int timeBytes = version == 1 ? 8 : 4;
    const qint64 timesAt = at + 4;
    const qint64 middleAt = timesAt + 2 * timeBytes;
    const qint64 restAt = middleAt + middleBytes + timeBytes;
    QByteArray payload;
    const bool wide = version == 1 || duration > std::numeric_limits<uint32_t>::max();
    mp4::appendU32(payload, (uint32_t(wide ? 1 : 0) << 24) | (readU32(bytes, at) & 0xffffff));
    for (int i = 0; i < 2; ++i) {
        const uint64_t time = timeBytes == 8 ? readU64(bytes, timesAt + i * 8) : readU32(bytes, timesAt + i * 4);
        wide ? mp4::appendU64(payload, time) : mp4::appendU32(payload, uint32_t(time));
    }
    payload += bytes.mid(middleAt, middleBytes);
    wide ? mp4::appendU64(payload, duration) : mp4::appendU32(payload, uint32_t(duration));
    payload += bytes.mid(restAt, header.end() - restAt);
    return mp4::box(header.type, payload);
}

uint64_t rescale(uint64_t value, uint32_t to, uint32_t from)
{
    // Rounded up, so the last sample is never cut from the presentation.
    return from == 0 ? 0 : uint64_t((static_cast<unsigned __int128>(value) * to + from - 1) / from);
}

struct Edit {
    uint64_t duration; // movie time scale
    int64_t mediaTime; // track time scale; -1 for an empty edit
    uint32_t rate;
};

std::vector<Edit> readEdits(const QByteArray& bytes, const Box& elst)
{
    const qint64 at = elst.payload();
    const bool wide = quint8(bytes[at]) == 1;
    const uint32_t count = readU32(bytes, at + 4);
    std::vector<Edit> edits;
    qint64 field = at + 8;
    for (uint32_t i = 0; i < count && field < elst.end(); ++i) {
        Edit e{};
        if (wide) {
            e.duration = readU64(bytes, field);
            e.mediaTime = int64_t(readU64(bytes, field + 8));
            field += 16;
        } else {
            e.duration = readU32(bytes, field);
            e.mediaTime = int32_t(readU32(bytes, field + 4));
            field += 8;
        }
        e.rate = readU32(bytes, field);
        field += 4;
        edits.push_back(e);
    }
    return edits;
}

// The fragmented index leaves a media edit's length open (zero); the plain one
// states it. A track whose first fragment began after time zero starts its
// media that much earlier in the edit, or after an empty edit.
std::vector<Edit> closedEdits(std::vector<Edit> open, const TrackSamples& track, uint32_t movieScale,
                              uint32_t trackScale)
{
    const int64_t shift = int64_t(track.firstDecodeTime.value_or(0));
    if (open.empty())
        open.push_back({0, 0, 0x10000});
    std::vector<Edit> closed;
    for (Edit e : open) {
        if (e.mediaTime >= 0) {
            e.mediaTime -= shift;
            if (e.mediaTime < 0) {
                closed.push_back({rescale(uint64_t(-e.mediaTime), movieScale, trackScale), -1, 0x10000});
                e.mediaTime = 0;
            }
            if (e.duration == 0) {
                // Up to the end of the sample shown last, which for pictures
                // reordered by the encoder is not the one decoded last.
                const int64_t shown = std::max<int64_t>(0, track.presentationEnd() - e.mediaTime);
                e.duration = rescale(uint64_t(shown), movieScale, trackScale);
            }
        }
        closed.push_back(e);
    }
    return closed;
}

QByteArray editList(const std::vector<Edit>& edits)
{
    const bool wide = std::any_of(edits.begin(), edits.end(), [](const Edit& e) {
        return e.duration > std::numeric_limits<uint32_t>::max() || e.mediaTime > std::numeric_limits<int32_t>::max();
    });
    QByteArray payload = fullBoxPayload(wide ? 1 : 0, 0);
    mp4::appendU32(payload, uint32_t(edits.size()));
    for (const Edit& e : edits) {
        if (wide) {
            mp4::appendU64(payload, e.duration);
            mp4::appendU64(payload, uint64_t(e.mediaTime));
        } else {
            mp4::appendU32(payload, uint32_t(e.duration));
            mp4::appendU32(payload, uint32_t(int32_t(e.mediaTime)));
        }
        mp4::appendU32(payload, e.rate);
    }
    return mp4::box("edts", mp4::box("elst", payload));
}

uint32_t timeScaleOf(const QByteArray& bytes, const Box& header)
{
    const qint64 at = header.payload();
    return readU32(bytes, at + 4 + (quint8(bytes[at]) == 1 ? 16 : 8));
}

struct MovieTables {
    std::map<uint32_t, TrackSamples> tracks;
};

uint32_t trackIdOf(const QByteArray& bytes, const Box& trak)
{
    std::optional<Box> tkhd = mp4::child(bytes, trak, "tkhd");
    if (!tkhd)
        throw PlatformError("a track without a header");
    const qint64 at = tkhd->payload();
    return readU32(bytes, at + 4 + (quint8(bytes[at]) == 1 ? 16 : 8));
}

// One track of the plain index, and its length in the movie's time scale.
QByteArray plainTrack(const QByteArray& bytes, const Box& trak, const TrackSamples& samples, uint32_t movieScale,
                      int64_t shift, uint64_t& shownDuration)
{
    std::optional<Box> mdia = mp4::child(bytes, trak, "mdia");
    std::optional<Box> mdhd = mdia ? mp4::child(bytes, *mdia, "mdhd") : std::nullopt;
    std::optional<Box> minf = mdia ? mp4::child(bytes, *mdia, "minf") : std::nullopt;
    std::optional<Box> stbl = minf ? mp4::child(bytes, *minf, "stbl") : std::nullopt;
    if (!stbl)
        throw PlatformError("a track without sample tables");
    const uint32_t trackScale = timeScaleOf(bytes, *mdhd);

    std::vector<Edit> edits;
    if (std::optional<Box> edts = mp4::child(bytes, trak, "edts"))
        if (std::optional<Box> elst = mp4::child(bytes, *edts, "elst"))
            edits = readEdits(bytes, *elst);
    edits = closedEdits(edits, samples, movieScale, trackScale);
    shownDuration = 0;
    for (const Edit& e : edits)
        shownDuration += e.duration;

    QByteArray minfOut;
    for (const Box& b : mp4::children(bytes, *minf))
        minfOut += b.type == "stbl" ? sampleTable(bytes, b, samples, shift) : mp4::bytesOf(bytes, b);
    QByteArray mdiaOut;
    for (const Box& b : mp4::children(bytes, *mdia)) {
        if (b.type == "mdhd")
            mdiaOut += withDuration(bytes, b, samples.mediaDuration());
        else if (b.type == "minf")
            mdiaOut += mp4::box("minf", minfOut);
        else
            mdiaOut += mp4::bytesOf(bytes, b);
    }
    QByteArray trakOut;
    for (const Box& b : mp4::children(bytes, trak)) {
        if (b.type == "tkhd")
            trakOut += withDuration(bytes, b, shownDuration) + editList(edits);
        else if (b.type == "mdia")
            trakOut += mp4::box("mdia", mdiaOut);
        else if (b.type != "edts")
            trakOut += mp4::bytesOf(bytes, b);
    }
    return mp4::box("trak", trakOut);
}

// `shift`: how far the media will have moved from where it was read.
QByteArray plainIndex(const QByteArray& moov, const MovieTables& tables, int64_t shift)
{
    const Box root = mp4::whole(moov);
    std::optional<Box> mvhd = mp4::child(moov, root, "mvhd");
    if (!mvhd)
        throw PlatformError("the index has no movie header");
    const uint32_t movieScale = timeScaleOf(moov, *mvhd);
    QByteArray tracks;
    uint64_t movieDuration = 0;
    for (const Box& b : mp4::children(moov, root)) {
        if (b.type != "trak")
            continue;
        uint64_t shown = 0;
        tracks += plainTrack(moov, b, tables.tracks.at(trackIdOf(moov, b)), movieScale, shift, shown);
        movieDuration = std::max(movieDuration, shown);
    }
    QByteArray out;
    for (const Box& b : mp4::children(moov, root)) {
        if (b.type == "mvhd")
            out += withDuration(moov, b, movieDuration) + tracks;
        else if (b.type != "trak" && b.type != "mvex")
            out += mp4::bytesOf(moov, b);
    }
    return mp4::box("moov", out);
}

MovieTables tablesOfFragmentedIndex(const QByteArray& moov)
{
    MovieTables tables;
    const Box root = mp4::whole(moov);
    for (const Box& b : mp4::children(moov, root))
        if (b.type == "trak")
            tables.tracks[trackIdOf(moov, b)];
    std::optional<Box> mvex = mp4::child(moov, root, "mvex");
    for (const Box& trex : mvex ? mp4::children(moov, *mvex) : std::vector<Box>{}) {
        if (trex.type != "trex")
            continue;
        const qint64 at = trex.payload();
        auto found = tables.tracks.find(readU32(moov, at + 4));
        if (found != tables.tracks.end())
            found->second.defaults = {readU32(moov, at + 8), readU32(moov, at + 12), readU32(moov, at + 16),
                                      readU32(moov, at + 20)};
    }
    return tables;
}

// ---- the file -----------------------------------------------------------------

// Room is inserted in whole blocks of the file system; where it does not say
// its block, in these.
constexpr qint64 kDefaultBlockBytes = 4096;
constexpr qint64 kBoxHeaderBytes = 8;
// A copy with a budget looks at the clock after each piece of this size.
constexpr qint64 kCopyPieceBytes = 16 << 20;
// Where the kernel cannot copy between two files, pieces of this size pass
// through memory.
constexpr qint64 kReadCopyBytes = 1 << 20;

QString systemError(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

QByteArray readAt(QFile& file, qint64 offset, qint64 length)
{
    if (!file.seek(offset))
        throw PlatformError("Could not read " + file.fileName() + ": " + file.errorString());
    QByteArray bytes = file.read(length);
    if (bytes.size() != length)
        throw PlatformError("Could not read " + file.fileName() + ": it ends early");
    return bytes;
}

void writeAt(QFile& file, qint64 offset, const QByteArray& bytes)
{
    if (!file.seek(offset) || file.write(bytes) != bytes.size())
        throw PlatformError("Could not write to " + file.fileName() + ": " + file.errorString());
}

// Each change must be on the disk before the next one relies on it, or a
// power cut could leave a file neither reader nor this can make sense of.
void syncToDisk(QFile& file)
{
    if (!file.flush() || ::fsync(file.handle()) != 0)
        throw PlatformError("Could not write to " + file.fileName() + ": " + file.errorString());
}

bool hasFragmentDefaults(const QByteArray& moov)
{
    return mp4::child(moov, mp4::whole(moov), "mvex").has_value();
}

void openOrThrow(QFile& file, QIODevice::OpenMode mode)
{
    if (!file.open(mode))
        throw PlatformError("Could not open " + file.fileName() + ": " + file.errorString());
}

qint64 roundUp(qint64 value, qint64 unit)
{
    return (value + unit - 1) / unit * unit;
}

qint64 blockBytes(QFile& file)
{
    struct stat info {};
    return ::fstat(file.handle(), &info) == 0 && info.st_blksize >= 512 ? qint64(info.st_blksize)
                                                                         : kDefaultBlockBytes;
}

void writeAll(int fd, const QString& name, const QByteArray& bytes, qint64 offset)
{
    for (qint64 done = 0; done < bytes.size();) {
        const ssize_t n = ::pwrite(fd, bytes.constData() + done, size_t(bytes.size() - done), offset + done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            throw PlatformError("Could not write to " + name + ": " + systemError(n < 0 ? errno : EIO));
        done += n;
    }
}

// One piece through memory, for file systems the kernel cannot copy between.
qint64 copyThroughMemory(int in, qint64 from, int out, const QString& outName, qint64 to, qint64 length)
{
    QByteArray buffer(int(std::min(length, kReadCopyBytes)), Qt::Uninitialized);
    const ssize_t n = ::pread(in, buffer.data(), size_t(buffer.size()), from);
    if (n < 0)
        return -1;
    if (n == 0)
        throw PlatformError("Could not copy to " + outName + ": the movie ends early");
    writeAll(out, outName, buffer.left(int(n)), to);
    return n;
}

// Copies `length` bytes from `in` at `from` to `out` at `to`: inside the
// kernel, or by sharing the blocks, where the file systems can.
void copyRange(int in, qint64 from, int out, const QString& outName, qint64 to, qint64 length)
{
    bool throughMemory = false;
    while (length > 0) {
        qint64 n = -1;
        if (!throughMemory) {
            loff_t inAt = from;
            loff_t outAt = to;
            n = ::copy_file_range(in, &inAt, out, &outAt, size_t(length), 0);
            if (n < 0 && (errno == EXDEV || errno == EINVAL || errno == ENOSYS || errno == EOPNOTSUPP)) {
                throughMemory = true;
                continue;
            }
        } else {
            n = copyThroughMemory(in, from, out, outName, to, length);
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            throw PlatformError("Could not copy to " + outName + ": " + systemError(errno));
        if (n == 0)
            throw PlatformError("Could not copy to " + outName + ": the movie ends early");
        from += n;
        to += n;
        length -= n;
    }
}

// Copies, and with a budget gives up (false) as soon as the whole copy,
// measured on the disk and not in the cache, is seen to need longer.
bool copyWithin(int in, qint64 from, int out, const QString& outName, qint64 to, qint64 length,
                std::optional<std::chrono::milliseconds> budget)
{
    QElapsedTimer clock;
    clock.start();
    for (qint64 copied = 0; copied < length;) {
        const qint64 piece = budget ? std::min(kCopyPieceBytes, length - copied) : length - copied;
        copyRange(in, from + copied, out, outName, to + copied, piece);
        copied += piece;
        if (!budget || copied == length)
            continue;
        if (::fdatasync(out) != 0)
            throw PlatformError("Could not write to " + outName + ": " + systemError(errno));
        const double projectedNs = double(clock.nsecsElapsed()) * double(length) / double(copied);
        if (projectedNs > double(std::chrono::nanoseconds(*budget).count()))
            return false;
    }
    return true;
}

} // namespace

// What has been read of the movie so far: its complete top-level boxes, its
// indexes among them, and the tables of its complete fragments, each a moof
// followed by its mdat. Offsets are where things lie in the file now.
//
// Putting the index ahead goes in this order, each step on the disk before
// the next, and a crash after any step leaves a file that writeInPlace
// finishes from where it stopped (and which the fragments still describe
// until the media is joined):
//   room inserted: zeros, then the fragmented movie as it was;
//   room filled:   ftyp, plain index, free, then the fragmented movie (whose
//                  index players skip: the first one read counts);
//   media joined:  the first fragment's header now heads one media box;
//   plain:         the old ftyp and fragmented index blanked into the free box.
struct MovieIndex::Progress {
    std::vector<mp4::FileBox> boxes; // those of the fragments read are let go, but the first's
    qint64 roomBytes = 0; // zeros at the file's start: room inserted for the index
    qint64 scannedTo = 0; // where the next top-level box begins
    std::optional<size_t> fragmentedMoovBox;
    std::optional<size_t> plainMoovBox;
    QByteArray fragmentedMoov;
    MovieTables tables;
    size_t nextBox = 0; // the first box not yet looked at for fragments
    size_t fragments = 0;
    qint64 fragmentsEnd = 0; // the end of the last complete fragment
    QByteArray indexForRoom; // the plain index insertRoom made room for, once it is in place

    void readNew(QFile& file, mp4::Growth growth)
    {
        if (scannedTo == 0 && boxes.empty()) {
            roomBytes = mp4::leadingRoomBytes(file);
            scannedTo = roomBytes;
        }
        for (const mp4::FileBox& b : mp4::topLevelBoxes(file, scannedTo, growth)) {
            boxes.push_back(b);
            scannedTo = b.offset + b.size;
            if (b.type == "moov")
                noteIndex(file, boxes.size() - 1);
        }
        if (fragmentedMoovBox)
            readFragments(file);
    }

    void noteIndex(QFile& file, size_t i)
    {
        QByteArray moov = readAt(file, boxes[i].offset, boxes[i].size);
        if (!hasFragmentDefaults(moov)) {
            plainMoovBox = i;
        } else if (!fragmentedMoovBox) {
            fragmentedMoovBox = i;
            tables = tablesOfFragmentedIndex(moov);
            fragmentedMoov = std::move(moov);
            nextBox = i + 1;
        }
    }

    // A moof whose mdat is not complete yet is looked at again next time.
    void readFragments(QFile& file)
    {
        while (nextBox + 1 < boxes.size()) {
            const mp4::FileBox& moof = boxes[nextBox];
            const mp4::FileBox& mdat = boxes[nextBox + 1];
            if (moof.type != "moof" || mdat.type != "mdat") {
                ++nextBox;
                continue;
            }
            const QByteArray bytes = readAt(file, moof.offset, moof.size);
            FragmentReader reader{tables.tracks, moof.offset};
            qint64 previousTrafEnd = moof.offset;
            for (const Box& traf : mp4::children(bytes, mp4::whole(bytes)))
                if (traf.type == "traf")
                    reader.readTraf(bytes, traf, previousTrafEnd);
            ++fragments;
            fragmentsEnd = mdat.offset + mdat.size;
            nextBox += 2;
        }
        forgetReadFragments();
    }

    // The boxes of the fragments read, but for the first: nothing needs them
    // again, and a take of hours has tens of thousands.
    void forgetReadFragments()
    {
        const size_t from = *fragmentedMoovBox + 2;
        // A plain index after the fragments (a finishing that was cut short) keeps its place.
        if (nextBox <= from || (plainMoovBox && *plainMoovBox >= from))
            return;
        boxes.erase(boxes.begin() + std::ptrdiff_t(from), boxes.begin() + std::ptrdiff_t(nextBox));
        nextBox = from;
    }

    void requireFragments(const QFile& file) const
    {
        if (fragments == 0)
            throw PlatformError(file.fileName() + " holds no complete fragment");
    }

    // The first box after the fragmented index: the first fragment, or the
    // media box the fragments were joined into.
    const mp4::FileBox& firstMedia() const { return boxes.at(*fragmentedMoovBox + 1); }

    QByteArray ftyp(QFile& file) const { return readAt(file, boxes.front().offset, boxes.front().size); }

    // Everything read moved `bytes` further into the file.
    void moveBy(qint64 bytes)
    {
        for (mp4::FileBox& b : boxes)
            b.offset += bytes;
        roomBytes += bytes;
        scannedTo += bytes;
        fragmentsEnd += bytes;
        for (auto& [id, track] : tables.tracks)
            for (Chunk& chunk : track.chunks)
                chunk.offset += bytes;
    }

    // Inserts zeros at the file's start, in whole blocks, enough for the
    // movie's ftyp, its plain index and a free box's header. False, and the
    // file as it was, where the file system cannot insert.
    bool insertRoom(QFile& file, QString* refusal)
    {
        requireFragments(file);
        const qint64 block = blockBytes(file);
        const qint64 ftypBytes = boxes.front().size;
        // The index's chunk offsets grow with the room; past 4 GB they are
        // twice as long.
        qint64 room = 0;
        QByteArray index;
        for (;;) {
            index = plainIndex(fragmentedMoov, tables, room);
            const qint64 needed = roundUp(ftypBytes + index.size() + kBoxHeaderBytes, block);
            if (needed <= room)
                break;
            room = needed;
        }
        if (!file.flush())
            throw PlatformError("Could not write to " + file.fileName() + ": " + file.errorString());
        if (::fallocate(file.handle(), FALLOC_FL_INSERT_RANGE, 0, room) != 0) {
            if (refusal)
                *refusal = systemError(errno);
            return false;
        }
        syncToDisk(file);
        moveBy(room);
        // Built for the media where it lies now: an hour's index takes tens
        // of milliseconds to build.
        indexForRoom = std::move(index);
        return true;
    }

    // Writes the ftyp, the plain index and a free box over the rest into the
    // room; where the index ends. Nothing when they do not fit: an index made
    // otherwise than this one made the room.
    std::optional<qint64> fillRoom(QFile& file) const
    {
        requireFragments(file);
        const QByteArray head =
            ftyp(file) + (indexForRoom.isEmpty() ? plainIndex(fragmentedMoov, tables, 0) : indexForRoom);
        if (head.size() + kBoxHeaderBytes > roomBytes)
            return std::nullopt;
        writeAt(file, 0, head + mp4::boxHeader("free", roomBytes - head.size()));
        syncToDisk(file);
        return head.size();
    }

    // A room the index does not fit becomes an ftyp and a free box over the
    // rest and the old ftyp, and the index goes at the end.
    void closeRoom(QFile& file) const
    {
        // The old ftyp, as long as the new one, is the free box's last bytes.
        const QByteArray type = ftyp(file);
        writeAt(file, 0, type + mp4::boxHeader("free", roomBytes));
        syncToDisk(file);
    }

    // With the plain index ahead, ending at `indexEnd`: the fragments become
    // one media box, whose header takes the first fragment's place, and all
    // between the index and the media one free box.
    void finishAhead(QFile& file, qint64 indexEnd) const
    {
        const mp4::FileBox media = firstMedia();
        if (media.type == "moof") {
            requireFragments(file);
            // What followed the last complete fragment (a fragment index for
            // random access, a fragment a crash cut short) is dropped.
            if (file.size() > fragmentsEnd && !file.resize(fragmentsEnd))
                throw PlatformError("Could not shorten " + file.fileName() + ": " + file.errorString());
            writeAt(file, media.offset, mp4::boxHeader("mdat", fragmentsEnd - media.offset));
            syncToDisk(file);
        }
        writeAt(file, indexEnd, mp4::boxHeader("free", media.offset - indexEnd));
        syncToDisk(file);
    }

    // The whole-movie index goes where the last complete fragment ends;
    // anything after it (the fragment a crash cut short, a fragment index
    // for random access) is dropped. Its offset.
    qint64 appendPlainIndex(QFile& file) const
    {
        requireFragments(file);
        const QByteArray index = plainIndex(fragmentedMoov, tables, 0);
        if (!file.resize(fragmentsEnd))
            throw PlatformError("Could not shorten " + file.fileName() + ": " + file.errorString());
        writeAt(file, fragmentsEnd, index);
        syncToDisk(file);
        return fragmentsEnd;
    }

    // With the plain index after the media, at `indexAt`: the media between
    // the two indexes becomes one box, the fragments' headers inside it as
    // bytes no reader looks at, and the fragmented index is blanked.
    void finishAtEnd(QFile& file, qint64 indexAt) const
    {
        const qint64 mediaAt = firstMedia().offset;
        writeAt(file, mediaAt, mp4::boxHeader("mdat", indexAt - mediaAt));
        syncToDisk(file);
        writeAt(file, boxes[*fragmentedMoovBox].offset + 4, "free");
        syncToDisk(file);
    }
};

MovieIndex::MovieIndex(QString path) : path_(std::move(path)), progress_(std::make_unique<Progress>()) {}

MovieIndex::~MovieIndex() = default;

void MovieIndex::readNewFragments()
{
    std::lock_guard lock(mutex_);
    QFile file(path_);
    openOrThrow(file, QIODevice::ReadOnly);
    readNew(file, mp4::Growth::stillWritten);
    // On a pool thread: the writer's threads never wait for this.
    if (::fdatasync(file.handle()) != 0)
        throw PlatformError("Could not write " + path_ + " to the disk: " + systemError(errno));
}

size_t MovieIndex::fragmentsRead()
{
    std::lock_guard lock(mutex_);
    return progress_->fragments;
}

void MovieIndex::readNew(QFile& file, mp4::Growth growth)
{
    // A read that failed part way leaves nothing half known: the next call
    // reads the movie from its start.
    try {
        progress_->readNew(file, growth);
    } catch (...) {
        progress_ = std::make_unique<Progress>();
        throw;
    }
}

MovieIndex::Outcome MovieIndex::writeInPlace(Placement placement, QString* refusal)
{
    std::lock_guard lock(mutex_);
    QFile file(path_);
    // Unbuffered: the file changes under any buffer when room is inserted.
    openOrThrow(file, QIODevice::ReadWrite | QIODevice::Unbuffered);
    readNew(file, mp4::Growth::complete);
    Progress& p = *progress_;
    if (!p.fragmentedMoovBox) {
        if (p.plainMoovBox)
            return Outcome::alreadyPlain;
        throw PlatformError(path_ + " has no movie index");
    }
    try {
        const std::optional<size_t> plain = p.plainMoovBox;
        if (plain && *plain > *p.fragmentedMoovBox) {
            // An earlier call appended the index and did not get to the end.
            p.finishAtEnd(file, p.boxes[*plain].offset);
        } else if (plain) {
            // An earlier call wrote the index ahead and did not get to the end.
            p.finishAhead(file, p.boxes[*plain].offset + p.boxes[*plain].size);
        } else if (p.roomBytes == 0 && placement == Placement::atEnd) {
            p.finishAtEnd(file, p.appendPlainIndex(file));
        } else {
            // Room inserted by an earlier call is used whatever is asked now.
            if (p.roomBytes == 0 && !p.insertRoom(file, refusal))
                return Outcome::cannotInsert;
            if (const std::optional<qint64> indexEnd = p.fillRoom(file)) {
                p.finishAhead(file, *indexEnd);
            } else {
                p.closeRoom(file);
                p.finishAtEnd(file, p.appendPlainIndex(file));
            }
        }
    } catch (...) {
        progress_ = std::make_unique<Progress>();
        throw;
    }
    // The file is plain now; what was read of it no longer describes it.
    progress_ = std::make_unique<Progress>();
    return Outcome::written;
}

MovieIndex::Outcome MovieIndex::writeInPlace(const QString& path, Placement placement, QString* refusal)
{
    return MovieIndex(path).writeInPlace(placement, refusal);
}

bool MovieIndex::writeCopy(const QString& destination, std::optional<std::chrono::milliseconds> budget)
{
    std::lock_guard lock(mutex_);
    QFile file(path_);
    openOrThrow(file, QIODevice::ReadOnly);
    readNew(file, mp4::Growth::complete);
    const Progress& p = *progress_;
    if (!p.fragmentedMoovBox || p.plainMoovBox)
        throw PlatformError(path_ + " is not a fragmented movie waiting for its index");
    p.requireFragments(file);

    // The copy is laid out as the movie is in place: the media from the
    // first fragment on as one box, whose header takes that fragment's.
    const qint64 mediaAt = p.firstMedia().offset;
    const QByteArray mediaHeader = mp4::boxHeader("mdat", p.fragmentsEnd - mediaAt);
    const QByteArray type = p.ftyp(file);
    QByteArray index;
    qint64 shift = 0;
    // The index's length depends on the offsets it holds: settle it.
    for (int round = 0; round < 4; ++round) {
        index = plainIndex(p.fragmentedMoov, p.tables, shift);
        const qint64 settled = type.size() + index.size() - mediaAt;
        if (settled == shift)
            break;
        shift = settled;
    }
    const QByteArray head = type + index + mediaHeader;
    const QByteArray name = QFile::encodeName(destination);
    const FileDescriptor out(::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
    if (out.get() < 0)
        throw PlatformError("Could not create " + destination + ": " + systemError(errno));
    bool copied = false;
    try {
        writeAll(out.get(), destination, head, 0);
        const qint64 from = mediaAt + mediaHeader.size();
        copied = copyWithin(file.handle(), from, out.get(), destination, head.size(), p.fragmentsEnd - from, budget);
        if (copied && ::fsync(out.get()) != 0)
            throw PlatformError("Could not write to " + destination + ": " + systemError(errno));
    } catch (...) {
        ::unlink(name.constData());
        throw;
    }
    if (!copied)
        ::unlink(name.constData());
    return copied;
}

} // namespace platform::media
