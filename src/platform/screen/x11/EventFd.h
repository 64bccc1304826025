#pragma once

#include <sys/eventfd.h>
#include <unistd.h>

#include <cstdint>

namespace platform {

// A file descriptor another thread can make readable, to wake a thread that
// sleeps in poll() beside its X connection.
class EventFd {
public:
    EventFd() : fd_(eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)) {}
    ~EventFd()
    {
        if (fd_ >= 0)
            close(fd_);
    }
    EventFd(const EventFd&) = delete;
    EventFd& operator=(const EventFd&) = delete;

    int fd() const { return fd_; }
    // Any thread.
    void signal()
    {
        const uint64_t one = 1;
        [[maybe_unused]] ssize_t n = write(fd_, &one, sizeof one);
    }
    // The sleeping thread, after waking.
    void clear()
    {
        uint64_t value = 0;
        [[maybe_unused]] ssize_t n = read(fd_, &value, sizeof value);
    }

private:
    int fd_ = -1;
};

} // namespace platform
