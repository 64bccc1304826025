#pragma once

// The program's version ("0.1.0+git156.e1a380a" in a checkout's build, see
// cmake/MervaneVersion.cmake). Defined in a file the build writes, so that a
// new commit recompiles that one file and nothing else. Any thread.
namespace platform {
const char* version();
} // namespace platform
