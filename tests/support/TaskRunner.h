#pragma once

#include <qcoro/qcorotask.h>

#include <chrono>
#include <exception>

namespace testenv {

// Runs a coroutine to its end in the Qt event loop and rethrows what it threw.
// (QCoro::waitFor of QCoro 0.8 never returns when the task throws.)
void run(QCoro::Task<> task, std::chrono::milliseconds timeout = std::chrono::minutes(2));

} // namespace testenv
