#pragma once

namespace platform {

// A running capture of sound; it hands its sound to the callback given when it
// was made, on its own thread. The destructor stops it.
class AudioStream {
public:
    virtual ~AudioStream() = default;
    // Begins capturing; throws PlatformError when it cannot.
    virtual void start() = 0;
    // Ends capturing; hands on what was heard up to now, and no callback runs
    // after it returns.
    virtual void stop() = 0;
};

} // namespace platform
