#pragma once

#include "platform/core/PlatformError.h"

namespace platform {

// The screen cannot be read at all, and why: there is no display to talk to,
// no portal to share it through, or the desktop refused to share it. The
// message is the service's own detail; the program says what to do.
class ScreenAccessError : public PlatformError {
public:
    enum class Reason { noDisplay, noPortal, refused };

    ScreenAccessError(Reason reason, const QString& message)
        : PlatformError(message), reason_(reason)
    {
    }
    Reason reason() const { return reason_; }

private:
    Reason reason_;
};

} // namespace platform
