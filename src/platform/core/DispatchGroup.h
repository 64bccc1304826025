#pragma once

#include <functional>
#include <mutex>

namespace platform {

// Counts units of work that run on other threads and reports once when all
// that entered have left. The report runs on the thread of the last leave.
// Thread-safe.
class DispatchGroup {
public:
    void enter()
    {
        std::lock_guard lock(mutex_);
        ++pending_;
    }

    void leave()
    {
        std::function<void()> report;
        {
            std::lock_guard lock(mutex_);
            if (--pending_ == 0)
                report = std::move(notify_);
        }
        if (report)
            report();
    }

    // Runs `report` once nothing is pending (at once when nothing is).
    void notify(std::function<void()> report)
    {
        {
            std::lock_guard lock(mutex_);
            if (pending_ > 0) {
                notify_ = std::move(report);
                return;
            }
        }
        report();
    }

private:
    std::mutex mutex_;
    int pending_ = 0;
    std::function<void()> notify_;
};

} // namespace platform
