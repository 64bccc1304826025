#include "platform/screen/FramePool.h"

namespace platform {

namespace {
// Enough for the frames a consumer typically holds at once; more are made and
// freed as needed.
constexpr size_t kMaxFreeBuffers = 6;
} // namespace

std::shared_ptr<std::vector<uint8_t>> FramePool::take(size_t bytes)
{
    std::unique_ptr<std::vector<uint8_t>> buffer;
    {
        std::lock_guard lock(mutex_);
        // Buffers of another size are left from before a size change: drop them.
        std::erase_if(free_, [bytes](const auto& b) { return b->size() != bytes; });
        if (!free_.empty()) {
            buffer = std::move(free_.back());
            free_.pop_back();
        }
    }
    if (!buffer)
        buffer = std::make_unique<std::vector<uint8_t>>(bytes);
    std::weak_ptr<FramePool> pool = weak_from_this();
    return std::shared_ptr<std::vector<uint8_t>>(buffer.release(), [pool](std::vector<uint8_t>* b) {
        if (auto alive = pool.lock())
            alive->giveBack(b);
        else
            delete b;
    });
}

void FramePool::giveBack(std::vector<uint8_t>* buffer)
{
    std::unique_ptr<std::vector<uint8_t>> owned(buffer);
    std::lock_guard lock(mutex_);
    if (free_.size() < kMaxFreeBuffers)
        free_.push_back(std::move(owned));
}

} // namespace platform
