/*
 * Work passes from callers to the one worker thread through a deque guarded by a mutex. The
 * destructor only raises a flag under that mutex, and the worker leaves its loop once the deque is
 * also empty.
 */
#include "platform/core/SerialQueue.h"

#include <pthread.h>

#include <future>

namespace platform {

namespace {
// Linux limits thread names to 15 characters plus the terminator.
constexpr std::size_t kThreadNameMaxChars = 15;
} // namespace

SerialQueue::SerialQueue(std::string label) : label_(std::move(label)), thread_([this] { run(); }) {}

SerialQueue::~SerialQueue()
{
    {
        std::lock_guard lock(mutex_);
        quitting_ = true;
    }
    wake_.notify_one();
    thread_.join();
}

void SerialQueue::async(std::function<void()> task)
{
    {
        std::lock_guard lock(mutex_);
        tasks_.push_back(std::move(task));
    }
    wake_.notify_one();
}

void SerialQueue::sync(const std::function<void()>& task)
{
    std::promise<void> done;
    auto finished = done.get_future();
    // Capturing locals by reference is sound because get() below blocks until the task has set its
    // result. An exception is carried over and rethrown in the caller.
    async([&] {
        try {
            task();
            done.set_value();
        } catch (...) {
            done.set_exception(std::current_exception());
        }
    });
    finished.get();
}

bool SerialQueue::isCurrent() const { return std::this_thread::get_id() == thread_.get_id(); }

void SerialQueue::run()
{
    pthread_setname_np(pthread_self(), label_.substr(0, kThreadNameMaxChars).c_str());
    for (;;) {
        std::function<void()> task;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] { return quitting_ || !tasks_.empty(); });
            if (tasks_.empty())
                return; // quitting and drained
            task = std::move(tasks_.front());
            tasks_.pop_front();
        }
        // Runs with the mutex released, so a task may itself call async().
        task();
    }
}

} // namespace platform
