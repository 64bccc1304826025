#pragma once

namespace platform {

// The screen-capture service over the X server: snapshots of displays and
// windows, filters, capture streams and single stills.
// (Filled in by the screen-capture work.)
class ScreenService {
public:
    virtual ~ScreenService() = default;
};

} // namespace platform
