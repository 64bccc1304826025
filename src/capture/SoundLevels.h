#pragma once

#include <optional>

// The peaks (full scale 1) of a take's two live sounds since the window last
// looked, as they go into the movie; none for a sound the take does not record.
struct SoundLevels {
    std::optional<float> application; // the recorded application's sound (the screen's: all sound)
    std::optional<float> microphone;  // silent while the voice is muted
};
