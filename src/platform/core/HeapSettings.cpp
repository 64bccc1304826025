#include "platform/core/HeapSettings.h"

#include <malloc.h>

namespace platform {

namespace {
// A block this large or larger is mapped on its own and unmapped when freed.
// glibc would otherwise raise this bound to the largest block freed so far
// (up to 32 MB), and a freed picture stays in a heap that cannot give it back
// while anything smaller lies above it.
constexpr int kOwnMappingBytes = 256 * 1024;
// At most this many heaps for all threads (glibc's default: eight per core),
// each of which keeps its own free memory.
constexpr int kHeapArenas = 4;
} // namespace

void settleHeapForLongTakes()
{
    mallopt(M_MMAP_THRESHOLD, kOwnMappingBytes);
    mallopt(M_ARENA_MAX, kHeapArenas);
}

} // namespace platform
