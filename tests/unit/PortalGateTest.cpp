#include "recorder/PortalGate.h"
#include "support/TestEnvironment.h"

#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>
#include <qcoro/qcorotimer.h>

#include <gtest/gtest.h>

#include <coroutine>
#include <exception>
#include <stdexcept>

namespace {

using namespace std::chrono_literals;

// Takes the turn, notes when it came in and went out, and holds the portal a
// while in between (as a restore waiting for the desktop would).
QCoro::Task<> useThePortal(PortalGate& gate, QString name, QStringList& events)
{
    auto entering = gate.enter();
    const PortalGate::Turn turn = co_await entering;
    events << name + " in";
    if (gate.isOpen())
        events << name + " found the gate open";
    co_await QCoro::sleepFor(20ms);
    events << name + " out";
}

TEST(PortalGate, LetsWaitersInOneAtATimeInTheOrderTheyCame)
{
    PortalGate gate;
    QStringList events;
    std::optional<PortalGate::Turn> holder = gate.tryEnter();
    ASSERT_TRUE(holder.has_value());

    useThePortal(gate, "first", events);
    useThePortal(gate, "second", events);
    useThePortal(gate, "third", events);
    testenv::spin(50ms);
    EXPECT_TRUE(events.isEmpty()) << events.join(", ").toStdString();
    EXPECT_FALSE(gate.tryEnter().has_value()); // nobody jumps the line

    holder.reset();
    ASSERT_TRUE(testenv::waitUntil([&] { return events.size() == 6; }, 2s)) << events.join(", ").toStdString();
    EXPECT_EQ(events, QStringList({"first in", "first out", "second in", "second out", "third in", "third out"}));
    EXPECT_TRUE(gate.isOpen());
    EXPECT_TRUE(gate.tryEnter().has_value());
}

// However a holder's coroutine ends, the gate opens for the one behind it.
struct HolderEnd {
    const char* name;
    bool throws;
};

QCoro::Task<> holdAndEnd(PortalGate& gate, bool throws)
{
    auto entering = gate.enter();
    const PortalGate::Turn turn = co_await entering;
    co_await QCoro::sleepFor(10ms);
    if (throws)
        throw std::runtime_error("the portal call failed in a way nobody caught");
}

class PortalGateHolderEnd : public testing::TestWithParam<HolderEnd> {};

TEST_P(PortalGateHolderEnd, OpensTheGateForTheNextWaiter)
{
    PortalGate gate;
    QStringList events;
    holdAndEnd(gate, GetParam().throws);
    EXPECT_FALSE(gate.isOpen());
    useThePortal(gate, "next", events);
    ASSERT_TRUE(testenv::waitUntil([&] { return events.size() == 2; }, 2s));
    EXPECT_EQ(events, QStringList({"next in", "next out"}));
    EXPECT_TRUE(gate.isOpen());
}

INSTANTIATE_TEST_SUITE_P(Ends, PortalGateHolderEnd,
                         testing::Values(HolderEnd{"throws", true}, HolderEnd{"returns", false}),
                         [](const auto& info) { return testenv::caseName(info.param.name); });

// A coroutine whose frame the test destroys while it waits at the gate, the
// way a waiting task goes when its owner drops it.
struct Droppable {
    struct promise_type {
        Droppable get_return_object() { return {std::coroutine_handle<promise_type>::from_promise(*this)}; }
        std::suspend_never initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { std::terminate(); }
    };
    std::coroutine_handle<promise_type> handle;
};

Droppable waitAndNote(PortalGate& gate, QStringList& events)
{
    auto entering = gate.enter();
    const PortalGate::Turn turn = co_await entering;
    events << "dropped waiter in";
}

struct DropCase {
    const char* name;
    bool handedTheTurn; // dropped after the turn came to it, before it ran
};

class PortalGateDroppedWaiter : public testing::TestWithParam<DropCase> {};

TEST_P(PortalGateDroppedWaiter, DoesNotHangThoseBehindIt)
{
    PortalGate gate;
    QStringList events;
    std::optional<PortalGate::Turn> holder = gate.tryEnter();
    Droppable dropped = waitAndNote(gate, events);
    useThePortal(gate, "behind", events);
    if (GetParam().handedTheTurn)
        holder.reset(); // the turn goes to the dropped waiter on the next pass of the loop
    dropped.handle.destroy();
    holder.reset();

    ASSERT_TRUE(testenv::waitUntil([&] { return events.size() == 2; }, 2s)) << events.join(", ").toStdString();
    EXPECT_EQ(events, QStringList({"behind in", "behind out"}));
    EXPECT_TRUE(gate.isOpen());
}

INSTANTIATE_TEST_SUITE_P(Moments, PortalGateDroppedWaiter,
                         testing::Values(DropCase{"while in line", false}, DropCase{"when handed the turn", true}),
                         [](const auto& info) { return testenv::caseName(info.param.name); });

TEST(PortalGate, AWaiterOutlivingItsGateIsNeverResumed)
{
    auto gate = std::make_unique<PortalGate>();
    QStringList events;
    std::optional<PortalGate::Turn> holder = gate->tryEnter();
    Droppable waiter = waitAndNote(*gate, events);
    gate.reset();
    holder.reset(); // a turn that outlives its gate releases nothing
    testenv::spin(50ms);
    EXPECT_TRUE(events.isEmpty());
    waiter.handle.destroy();
}

} // namespace
