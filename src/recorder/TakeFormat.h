#pragma once

#include "capture/FilterResult.h"
#include "platform/media/PictureFormat.h"

class SavedChoices;

// The picture format of a take of `source`: the source's size, the rate and
// the quality the user chose. Decided once, when the take begins.
platform::media::PictureFormat takeFormat(const FilterResult& source, const SavedChoices& choices);
