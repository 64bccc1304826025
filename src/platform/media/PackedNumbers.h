#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>

namespace platform::media {

// A long list of integers that grows at its end, kept in about as few bytes
// as the numbers need: a run of equal numbers is one number and a count, and
// every number or count takes one byte per seven bits it uses. A movie's
// sample tables are such lists (an hour's stays near a megabyte, where plain
// arrays grown by doubling take ten times that), and they are read only from
// the front. Not thread-safe.
class PackedNumbers {
public:
    void push_back(int64_t value);
    // The last number, changed; the list must not be empty.
    void setBack(int64_t value);
    int64_t back() const { return run_; }

    size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    // How many bytes it holds its numbers in.
    size_t packedBytes() const { return bytes_.size(); }

    // Calls `f(value, count)` for each run of equal numbers, front to back.
    template <class F>
    void forEachRun(F&& f) const
    {
        auto at = bytes_.begin();
        while (at != bytes_.end()) {
            const uint64_t head = readVarint(at);
            const uint64_t count = (head & 1) ? readVarint(at) : 1;
            f(unzigzag(head >> 1), count);
        }
        if (runLength_ > 0)
            f(run_, runLength_);
    }

    // Calls `f(value)` for each number, front to back.
    template <class F>
    void forEach(F&& f) const
    {
        forEachRun([&](int64_t value, uint64_t count) {
            for (uint64_t i = 0; i < count; ++i)
                f(value);
        });
    }

private:
    void flushRun();
    void appendVarint(uint64_t value);
    static uint64_t readVarint(std::deque<uint8_t>::const_iterator& at);
    static uint64_t zigzag(int64_t v) { return (uint64_t(v) << 1) ^ uint64_t(v >> 63); }
    static int64_t unzigzag(uint64_t v) { return int64_t(v >> 1) ^ -int64_t(v & 1); }

    std::deque<uint8_t> bytes_; // the runs before the last, packed; grows in blocks, never copied whole
    int64_t run_ = 0;           // the last run: its number and how many times it comes
    uint64_t runLength_ = 0;
    size_t size_ = 0;
};

} // namespace platform::media
