#pragma once

#include "platform/core/Worker.h"

#include <functional>
#include <string>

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

    const std::string& label() const { return worker_.name(); }

    // Queues a task and returns at once.
    void async(std::function<void()> task);

    // Queues a task and blocks until it has run. Must not be called from the
    // queue's own thread (that would wait for itself).
    void sync(const std::function<void()>& task);

    // True when called from this queue's thread.
    bool isCurrent() const;

private:
    Worker<std::function<void()>> worker_;
};

} // namespace platform
