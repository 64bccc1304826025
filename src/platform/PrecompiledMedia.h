#pragma once

// FFmpeg's and PipeWire's headers, which the platform layer's media and
// screen units parse again and again: precompiled with the platform library
// (see mervane_precompile_headers). Nothing includes this file by name.

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

#include <pipewire/pipewire.h>
