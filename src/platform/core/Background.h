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
template <typename Fn>
auto inBackground(Fn fn) -> QCoro::Task<std::invoke_result_t<Fn>>
{
    using T = std::invoke_result_t<Fn>;
    if constexpr (std::is_void_v<T>) {
        auto outcome = co_await QtConcurrent::run([fn = std::move(fn)]() mutable -> std::exception_ptr {
            try {
                fn();
                return nullptr;
            } catch (...) {
                return std::current_exception();
            }
        });
        if (outcome)
            std::rethrow_exception(outcome);
    } else {
        struct Outcome {
            std::optional<T> value;
            std::exception_ptr error;
        };
        auto outcome = co_await QtConcurrent::run([fn = std::move(fn)]() mutable {
            Outcome o;
            try {
                o.value.emplace(fn());
            } catch (...) {
                o.error = std::current_exception();
            }
            return o;
        });
        if (outcome.error)
            std::rethrow_exception(outcome.error);
        co_return std::move(*outcome.value);
    }
}

} // namespace platform
