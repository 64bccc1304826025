/*
 * Scales both sides by one factor derived from the width alone.
 */
#include "recorder/PreviewSize.h"

#include <algorithm>

namespace {
constexpr double kPreviewMaxWidthPixels = 760;
constexpr int kPreviewMinSidePixels = 2;
} // namespace

QSize previewSize(int width, int height)
{
    // A zero width counts as 1, avoiding division by zero.
    const double scale = std::min(kPreviewMaxWidthPixels / std::max(width, 1), 1.0);
    // For 3800x2 the height 0.4 truncates to 0, then becomes 2.
    return {std::max(int(width * scale), kPreviewMinSidePixels), std::max(int(height * scale), kPreviewMinSidePixels)};
}
