/*
 * Runs queued closures on one Worker thread; sync goes through async, so both share one order.
 */
#include "platform/core/SerialQueue.h"

#include <future>

namespace platform {

SerialQueue::SerialQueue(std::string label) : worker_(std::move(label))
{
    worker_.start([](std::function<void()> task) { task(); });
}

SerialQueue::~SerialQueue()
{
    // An idle loop ends only once told to, so this precedes join.
    worker_.finish();
    worker_.join();
}

void SerialQueue::async(std::function<void()> task)
{
    worker_.push(std::move(task));
}

void SerialQueue::sync(const std::function<void()>& task)
{
    std::promise<void> done;
    auto finished = done.get_future();
    async([&] {
        try {
            task();
            done.set_value();
        } catch (...) {
            // Rethrown to the caller by get(); escaping on the worker thread, it would end the
            // program.
            done.set_exception(std::current_exception());
        }
    });
    finished.get();
}

bool SerialQueue::isCurrent() const
{
    return worker_.isCurrent();
}

} // namespace platform
