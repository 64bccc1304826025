#pragma once

#include <pulse/proplist.h>

#include <memory>

namespace platform {

// A property list of the sound server's client library, freed with its owner.
struct PulseProplistDeleter {
    void operator()(pa_proplist* properties) const { pa_proplist_free(properties); }
};
using PulseProplist = std::unique_ptr<pa_proplist, PulseProplistDeleter>;

} // namespace platform
