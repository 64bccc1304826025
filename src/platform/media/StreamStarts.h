#pragma once

#include <cstdint>
#include <vector>

struct AVFormatContext;

namespace platform::media {

// Where each stream of an opened input begins on the file's own time line,
// the one its samples were stamped on, in the stream's time base: the point
// its duration is counted from, so that start plus duration is where it
// ends. AV_NOPTS_VALUE where FFmpeg knows no start.
//
// An AAC track begins with the encoder's priming, stamped before zero and
// hidden by the movie's edit list. In a plain movie every FFmpeg marks that
// priming to be discarded, starts the stream after it and leaves it out of the
// duration. In a fragmented one (a raw take) FFmpeg 5 plays the priming,
// starts the stream at it and counts the duration from there; FFmpeg 7 skips
// it when decoding and starts the stream after it, yet still counts the
// duration from the priming. Either way the duration is counted from the
// first sample that is not discarded, which is what this finds.
//
// Reads the first packets of the file; the input is left wherever that
// stopped, so a caller that reads media afterwards seeks first.
std::vector<int64_t> streamStarts(AVFormatContext& format);

} // namespace platform::media
