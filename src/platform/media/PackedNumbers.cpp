#include "platform/media/PackedNumbers.h"

namespace platform::media {

void PackedNumbers::push_back(int64_t value)
{
    if (runLength_ > 0 && value != run_)
        flushRun();
    run_ = value;
    ++runLength_;
    ++size_;
}

void PackedNumbers::setBack(int64_t value)
{
    if (runLength_ == 0 || value == run_)
        return;
    // The last number leaves its run and starts one of its own.
    --runLength_;
    --size_;
    push_back(value);
}

void PackedNumbers::flushRun()
{
    // The number, with its lowest bit saying whether a count follows.
    appendVarint((zigzag(run_) << 1) | (runLength_ > 1 ? 1 : 0));
    if (runLength_ > 1)
        appendVarint(runLength_);
    runLength_ = 0;
}

void PackedNumbers::appendVarint(uint64_t value)
{
    while (value >= 0x80) {
        bytes_.push_back(uint8_t(value | 0x80));
        value >>= 7;
    }
    bytes_.push_back(uint8_t(value));
}

uint64_t PackedNumbers::readVarint(std::deque<uint8_t>::const_iterator& at)
{
    uint64_t value = 0;
    for (int shift = 0;; shift += 7) {
        const uint8_t byte = *at++;
        value |= uint64_t(byte & 0x7f) << shift;
        if (!(byte & 0x80))
            return value;
    }
}

} // namespace platform::media
