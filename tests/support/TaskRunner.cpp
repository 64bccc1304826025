/*
 * Lets ordinary test code run a coroutine: a wrapper stores its outcome in the caller's locals
 * while the event loop turns until the flag is set.
 */
#include "support/TaskRunner.h"

#include "platform/core/TaskOutcome.h"
#include "support/TestEnvironment.h"

#include <stdexcept>

namespace testenv {

namespace {

QCoro::Task<> capture(QCoro::Task<> task, bool& done, std::exception_ptr& error)
{
    auto running = platform::outcomeOf(std::move(task));
    const platform::TaskOutcome outcome = co_await running;
    // Stored before the flag, since the flag alone ends the wait in run().
    error = outcome.failure;
    done = true;
}

} // namespace

void run(QCoro::Task<> task, std::chrono::milliseconds timeout)
{
    bool done = false;
    std::exception_ptr error;
    auto wrapper = capture(std::move(task), done, error);
    if (!waitUntil([&] { return done; }, timeout))
        throw std::runtime_error("the task did not finish in time");
    if (error)
        std::rethrow_exception(error);
}

} // namespace testenv
