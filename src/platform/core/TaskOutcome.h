#pragma once

#include <qcoro/qcorotask.h>

#include <exception>
#include <utility>

namespace platform {

// How a task ended: what it threw, or null when it ended normally. (A struct,
// since a task cannot carry an exception_ptr as its plain value.)
struct TaskOutcome {
    std::exception_ptr failure;
};

// QCoro::waitFor never returns from a task that throws, so a program that waits
// for a task that way (a test, a benchmark) awaits this instead and then
// reports or rethrows the failure.
inline QCoro::Task<TaskOutcome> outcomeOf(QCoro::Task<> task)
{
    TaskOutcome outcome;
    try {
        co_await std::move(task);
    } catch (...) {
        outcome.failure = std::current_exception();
    }
    co_return outcome;
}

} // namespace platform
