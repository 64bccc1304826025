#pragma once

namespace platform {

// Sets the C heap up for a process that records for hours with many threads:
// large blocks (pictures, sound runs) go straight to the system and back when
// freed, and the threads share a few heaps instead of one each. With glibc's
// defaults the heaps of the thread pool and the encoders kept what the
// pictures and buffers of a take once needed, and resident memory grew by
// megabytes a minute while the memory in use stayed flat. Call first thing in
// main, before any thread starts.
void settleHeapForLongTakes();

} // namespace platform
