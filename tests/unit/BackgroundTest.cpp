#include "platform/core/Background.h"

#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <stdexcept>

using namespace std::chrono_literals;

namespace {

// Counts its live copies, so a copy destroyed twice shows as a negative count.
struct Counted {
    static inline std::atomic<int> alive{0};
    Counted() { ++alive; }
    Counted(const Counted&) { ++alive; }
    Counted(Counted&&) noexcept { ++alive; }
    ~Counted() { --alive; }
};

TEST(InBackground, ReturnsTheValueAndDestroysTheWorkExactlyOnce)
{
    Counted::alive = 0;
    {
        auto work = [c = Counted()] { return 42; };
        auto task = platform::inBackground(std::move(work));
        EXPECT_EQ(QCoro::waitFor(task), 42);
    }
    testenv::spin(50ms);
    EXPECT_EQ(Counted::alive, 0);

    {
        int ran = 0;
        auto work = [c = Counted(), &ran] { ++ran; };
        auto task = platform::inBackground(std::move(work));
        QCoro::waitFor(task);
        EXPECT_EQ(ran, 1);
    }
    testenv::spin(50ms);
    EXPECT_EQ(Counted::alive, 0);
}

// QCoro 0.8's waitFor never returns when the awaited task throws, so the
// exception is caught inside a coroutine of our own.
QCoro::Task<QString> errorOf(QCoro::Task<int> task)
{
    try {
        co_await task;
    } catch (const std::runtime_error& e) {
        co_return QString(e.what());
    }
    co_return QString();
}

TEST(InBackground, RethrowsTheWorksException)
{
    auto work = []() -> int { throw std::runtime_error("no display"); };
    auto task = errorOf(platform::inBackground(std::move(work)));
    EXPECT_EQ(QCoro::waitFor(task), "no display");
}

} // namespace
