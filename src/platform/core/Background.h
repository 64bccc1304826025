#pragma once

#include <QtConcurrent/QtConcurrentRun>

#include <qcoro/qcorofuture.h>
#include <qcoro/qcorotask.h>

#include <exception>
#include <optional>
#include <type_traits>
#include <utility>

namespace platform {

// Runs a blocking call on Qt's thread pool and resumes the awaiting coroutine
// on its own thread when the call is done. An exception thrown by the call is
// rethrown in the coroutine (QtConcurrent alone would wrap it).
//
// GCC 12 destroys a temporary made inside a co_await expression twice, so every
// lambda and future here is named before it is awaited; callers do the same
// with the function they pass in.
template <typename Fn>
auto inBackground(Fn fn) -> QCoro::Task<std::invoke_result_t<Fn>>
{
    using T = std::invoke_result_t<Fn>;
    if constexpr (std::is_void_v<T>) {
        auto guarded = [&fn]() -> std::exception_ptr {
            try {
                fn();
                return nullptr;
            } catch (...) {
                return std::current_exception();
            }
        };
        QFuture<std::exception_ptr> future = QtConcurrent::run(guarded);
        std::exception_ptr outcome = co_await future;
        if (outcome)
            std::rethrow_exception(outcome);
    } else {
        struct Outcome {
            std::optional<T> value;
            std::exception_ptr error;
        };
        auto guarded = [&fn]() {
            Outcome o;
            try {
                o.value.emplace(fn());
            } catch (...) {
                o.error = std::current_exception();
            }
            return o;
        };
        QFuture<Outcome> future = QtConcurrent::run(guarded);
        Outcome outcome = co_await future;
        if (outcome.error)
            std::rethrow_exception(outcome.error);
        co_return std::move(*outcome.value);
    }
}

} // namespace platform
