#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

namespace platform {

// A named thread that runs tasks one after another in the order they were
// queued. The owner's destructor drains the queue and joins the thread.
// Every public method is thread-safe.
class SerialQueue {
public:
    explicit SerialQueue(std::string label);
    ~SerialQueue();

    SerialQueue(const SerialQueue&) = delete;
    SerialQueue& operator=(const SerialQueue&) = delete;

    const std::string& label() const { return label_; }

    // Queues a task and returns at once.
    void async(std::function<void()> task);

    // Queues a task and blocks until it has run. Must not be called from the
    // queue's own thread (that would wait for itself).
    void sync(const std::function<void()>& task);

    // True when called from this queue's thread.
    bool isCurrent() const;

private:
    void run();

    std::string label_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::function<void()>> tasks_;
    bool quitting_ = false;
    std::thread thread_;
};

} // namespace platform
