/*
 * Copies the source's size unchanged and reads rate and quality at the call; later changes leave a
 * returned format alone.
 */
#include "recorder/TakeFormat.h"

#include "recorder/SavedChoices.h"

platform::media::PictureFormat takeFormat(const FilterResult& source, const SavedChoices& choices)
{
    platform::media::PictureFormat format;
    format.width = source.width;
    format.height = source.height;
    format.framesPerSecond = choices.frameRate();
    format.quality = choices.quality();
    return format;
}
