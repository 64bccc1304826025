#pragma once

#include <QString>

#include <vector>

// Checks of a saved take of the entire screen, shared by the X11 and the
// Wayland tests: they look into the movie with ffprobe and by its boxes.
namespace screentake {

// The pictures of the movies here: 30 a second at most.
constexpr double kFrameSeconds = 1 / 30.0;

// The movie's pictures, shown at `shown` (in order), begin at once and go on
// to at least `until` with no gap longer than `mostGapSeconds`; gives the
// largest gap.
double expectPicturesThroughout(const std::vector<double>& shown, double until, double mostGapSeconds);

// The movie states the length its media has: its pictures' track lasts until
// the last picture has been shown for a frame, and the movie as long as its
// longest track. And one key frame at each two-second mark: the first picture
// at or after it, within `mostGapSeconds`.
void expectLengthsAndKeyFrames(const QString& movie, const std::vector<double>& shown, double mostGapSeconds);

} // namespace screentake
