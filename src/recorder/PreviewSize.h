#pragma once

#include <QSize>

// The size of a preview still for a source of `width` x `height` pixels: at most
// 760 wide with the height in proportion, never enlarged, and never below 2 on
// either side.
QSize previewSize(int width, int height);
