#pragma once

#include <pthread.h>

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <limits>
#include <mutex>
#include <string>
#include <thread>

namespace platform {

// A named thread that takes items from a queue one after another and hands
// each to a handler. The queue may be bounded; what a push does when it is
// full is the owner's choice: refuse the item (a live source that must not
// wait drops it) or wait for room (backpressure). The owner starts the thread,
// ends it with finish() or stop() and joins it. Every public method is
// thread-safe.
template <typename Item> class Worker {
public:
    enum class WhenFull { refuse, wait };
    static constexpr size_t kUnbounded = std::numeric_limits<size_t>::max();

    explicit Worker(std::string name, WhenFull whenFull = WhenFull::refuse, size_t capacity = kUnbounded)
        : name_(std::move(name)), whenFull_(whenFull), capacity_(capacity)
    {
    }
    ~Worker() { stop(); }

    Worker(const Worker&) = delete;
    Worker& operator=(const Worker&) = delete;

    const std::string& name() const { return name_; }

    // Starts the thread: `handle` runs on it for each item in turn; once
    // finish() was called and the queue is empty, `ending` runs there last (it
    // may drop the owner). Not after a stop().
    void start(std::function<void(Item)> handle, std::function<void()> ending = {})
    {
        std::lock_guard lock(mutex_);
        if (stopped_ || thread_.joinable())
            return;
        handle_ = std::move(handle);
        ending_ = std::move(ending);
        thread_ = std::thread([this] { run(); });
    }

    // Queues an item. False (and the item is dropped) once the worker stopped
    // or its loop has ended, or when the queue is full and the worker refuses;
    // otherwise a full queue makes the caller wait for room.
    bool push(Item item)
    {
        {
            std::unique_lock lock(mutex_);
            if (whenFull_ == WhenFull::wait)
                roomMade_.wait(lock, [this] { return stopped_ || ended_ || queue_.size() < capacity_; });
            if (stopped_ || ended_ || queue_.size() >= capacity_)
                return false;
            queue_.push_back(std::move(item));
        }
        itemsChanged_.notify_all();
        return true;
    }

    // True while a push would be taken without waiting.
    bool hasRoom() const
    {
        std::lock_guard lock(mutex_);
        return !stopped_ && !ended_ && queue_.size() < capacity_;
    }

    // How many items wait behind the one in hand.
    size_t queued() const
    {
        std::lock_guard lock(mutex_);
        return queue_.size();
    }

    void setCapacity(size_t capacity)
    {
        {
            std::lock_guard lock(mutex_);
            capacity_ = capacity;
        }
        roomMade_.notify_all();
    }

    // The queue is handled to its end, then `ending` runs and the loop ends.
    void finish()
    {
        {
            std::lock_guard lock(mutex_);
            finishing_ = true;
        }
        itemsChanged_.notify_all();
    }

    // Waits for the loop to end. On the worker's own thread (its ending let
    // the owner go) the thread is let go instead: it touches nothing after.
    void join()
    {
        if (!thread_.joinable())
            return;
        if (isCurrent())
            thread_.detach();
        else
            thread_.join();
    }

    // Drops what is queued; the loop ends after the item in hand, without
    // `ending`, and is joined.
    void stop()
    {
        {
            std::lock_guard lock(mutex_);
            stopped_ = true;
            queue_.clear();
        }
        itemsChanged_.notify_all();
        roomMade_.notify_all();
        join();
    }

    // True when called from the worker's thread.
    bool isCurrent() const { return std::this_thread::get_id() == thread_.get_id(); }

private:
    // Linux limits thread names to 15 characters plus the terminator.
    static constexpr size_t kThreadNameMaxChars = 15;

    void run()
    {
        pthread_setname_np(pthread_self(), name_.substr(0, kThreadNameMaxChars).c_str());
        for (;;) {
            Item item;
            {
                std::unique_lock lock(mutex_);
                itemsChanged_.wait(lock, [this] { return stopped_ || finishing_ || !queue_.empty(); });
                if (stopped_)
                    return;
                if (queue_.empty()) { // finishing and drained
                    ended_ = true;
                    break;
                }
                item = std::move(queue_.front());
                queue_.pop_front();
            }
            roomMade_.notify_all();
            handle_(std::move(item));
        }
        roomMade_.notify_all();
        // Last, from a copy: the ending may destroy the owner and this worker.
        const std::function<void()> ending = std::move(ending_);
        if (ending)
            ending();
    }

    const std::string name_;
    const WhenFull whenFull_;
    mutable std::mutex mutex_;
    std::condition_variable itemsChanged_; // an item queued, or the worker told to end
    std::condition_variable roomMade_;     // an item taken, or the worker ended
    std::deque<Item> queue_;
    size_t capacity_;
    bool finishing_ = false;
    bool ended_ = false;
    bool stopped_ = false;
    std::function<void(Item)> handle_;
    std::function<void()> ending_;
    std::thread thread_;
};

} // namespace platform
