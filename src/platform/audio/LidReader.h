#pragma once

namespace platform {

// Whether a laptop's lid is closed. Asked afresh on every call; false when
// nothing can tell (desktops, containers).
class LidReader {
public:
    virtual ~LidReader() = default;
    virtual bool lidClosed() = 0;
};

} // namespace platform
