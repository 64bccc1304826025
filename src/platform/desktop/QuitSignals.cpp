#include "platform/desktop/QuitSignals.h"

#include <QSocketNotifier>

#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace platform {

namespace {

// The pipe's write end, read by the handler; lock-free so the handler may use it.
std::atomic<int> gWriteFd{-1};
static_assert(std::atomic<int>::is_always_lock_free);

extern "C" void onQuitSignal(int signalNumber)
{
    const int saved = errno;
    const unsigned char byte = static_cast<unsigned char>(signalNumber);
    const int fd = gWriteFd.load();
    // A full pipe already holds a wake-up for the event loop: nothing is lost
    // that matters, so the result is not looked at.
    if (fd >= 0 && ::write(fd, &byte, 1) < 0) {
    }
    errno = saved;
}

} // namespace

QuitSignals::QuitSignals(QObject* parent) : QObject(parent)
{
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0)
        return; // no pipe: the default handlers stay, which end the process
    readFd_ = fds[0];
    writeFd_ = fds[1];
    gWriteFd.store(writeFd_);

    notifier_ = new QSocketNotifier(readFd_, QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, &QuitSignals::drain);

    struct sigaction action {};
    action.sa_handler = onQuitSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (size_t i = 0; i < kSignals.size(); ++i)
        ::sigaction(kSignals[i], &action, &previous_[i]);
}

QuitSignals::~QuitSignals()
{
    if (readFd_ < 0)
        return;
    for (size_t i = 0; i < kSignals.size(); ++i)
        ::sigaction(kSignals[i], &previous_[i], nullptr);
    gWriteFd.store(-1);
    ::close(readFd_);
    ::close(writeFd_);
}

void QuitSignals::drain()
{
    unsigned char byte = 0;
    while (::read(readFd_, &byte, 1) == 1)
        emit received(byte);
}

QString QuitSignals::name(int signalNumber)
{
    switch (signalNumber) {
    case SIGTERM:
        return "SIGTERM";
    case SIGINT:
        return "SIGINT";
    case SIGHUP:
        return "SIGHUP";
    }
    return QString::number(signalNumber);
}

} // namespace platform
