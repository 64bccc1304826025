// Compiles the handle header on its own so a broken include shows at once.
#include "platform/media/FfmpegHandles.h"
