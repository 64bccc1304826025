#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

namespace platform {

// Reuses frame buffers: a fresh multi-megabyte block per frame would cost a page
// fault per 4 KiB on every frame. A buffer comes back here when the last holder
// of its frame lets go, on whatever thread that is.
class FramePool : public std::enable_shared_from_this<FramePool> {
public:
    static std::shared_ptr<FramePool> create() { return std::shared_ptr<FramePool>(new FramePool); }

    // A buffer of exactly `bytes` bytes with unspecified contents.
    std::shared_ptr<std::vector<uint8_t>> take(size_t bytes);

private:
    FramePool() = default;
    void giveBack(std::vector<uint8_t>* buffer);

    std::mutex mutex_;
    std::vector<std::unique_ptr<std::vector<uint8_t>>> free_;
};

} // namespace platform
