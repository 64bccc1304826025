#pragma once

#include "platform/screen/ShareableContent.h"

// What a source becomes for capturing: the filter and the picture's size in
// pixels, both even.
struct FilterResult {
    platform::ContentFilter filter;
    int width = 0;
    int height = 0;
    bool isWindow = false;
};
