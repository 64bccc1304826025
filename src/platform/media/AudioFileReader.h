#pragma once

#include "platform/audio/AudioBuffer.h"

#include <QString>

namespace platform::media {

// The whole sound of a short audio file (its first audio track), decoded and
// converted to interleaved float stereo at `sampleRate`, for summing into live
// sound. The buffer's ptsNs is 0. Throws PlatformError when the file cannot be
// read; a file without sound gives an empty buffer.
AudioBuffer readAudioFile(const QString& path, int sampleRate);

} // namespace platform::media
