#include "platform/core/Worker.h"
#include "platform/core/SerialQueue.h"

#include <gtest/gtest.h>

#include <pthread.h>

#include <future>
#include <memory>
#include <stdexcept>
#include <thread>
#include <vector>

namespace {

using platform::Worker;
using IntWorker = Worker<int>;

std::string currentThreadName()
{
    char name[16] = {};
    pthread_getname_np(pthread_self(), name, sizeof name);
    return name;
}

// A worker whose handler holds the first item until released, so the test
// knows what is queued behind it.
struct HeldWorker {
    explicit HeldWorker(IntWorker::WhenFull whenFull, size_t capacity) : worker("test.held", whenFull, capacity)
    {
        worker.start(
            [this](int item) {
                if (handled.empty()) {
                    firstTaken.set_value();
                    release.get_future().wait();
                }
                handled.push_back(item);
            },
            [this] { ++endings; });
    }

    // Pushes the first item and waits until the handler holds it.
    void holdFirst(int item)
    {
        ASSERT_TRUE(worker.push(item));
        firstTaken.get_future().wait();
    }

    std::promise<void> firstTaken;
    std::promise<void> release;
    std::vector<int> handled; // read only after the worker ended
    int endings = 0;
    IntWorker worker; // last: stopped and joined before the rest goes
};

TEST(Worker, HandlesItemsInOrderOnItsNamedThreadThenEndsOnce)
{
    std::vector<int> handled;
    std::vector<std::string> threads;
    int endings = 0;
    IntWorker worker("Mervane.test.worker.long");
    worker.start(
        [&](int item) {
            handled.push_back(item);
            threads.push_back(currentThreadName());
        },
        [&] { ++endings; });
    for (int i = 1; i <= 5; ++i)
        ASSERT_TRUE(worker.push(i));
    worker.finish();
    worker.join();

    EXPECT_EQ(handled, (std::vector<int>{1, 2, 3, 4, 5}));
    // Linux keeps 15 characters of a thread's name.
    EXPECT_EQ(threads, std::vector<std::string>(5, "Mervane.test.wo"));
    EXPECT_EQ(endings, 1);
    EXPECT_FALSE(worker.push(6)) << "a worker that ended takes nothing more";
}

TEST(Worker, RefusingWorkerDropsWhatDoesNotFitAndKeepsTheRest)
{
    HeldWorker held(IntWorker::WhenFull::refuse, 2);
    held.holdFirst(1);
    EXPECT_TRUE(held.worker.push(2));
    EXPECT_TRUE(held.worker.hasRoom());
    EXPECT_TRUE(held.worker.push(3));
    EXPECT_FALSE(held.worker.hasRoom());
    EXPECT_FALSE(held.worker.push(4));

    held.worker.setCapacity(3); // room again without taking anything
    EXPECT_TRUE(held.worker.push(5));

    held.release.set_value();
    held.worker.finish();
    held.worker.join();
    EXPECT_EQ(held.handled, (std::vector<int>{1, 2, 3, 5}));
    EXPECT_EQ(held.endings, 1);
}

TEST(Worker, WaitingWorkerHoldsThePusherUntilThereIsRoom)
{
    HeldWorker held(IntWorker::WhenFull::wait, 1);
    held.holdFirst(1);
    ASSERT_TRUE(held.worker.push(2)); // fills the queue
    auto third = std::async(std::launch::async, [&] { return held.worker.push(3); });

    held.release.set_value();
    EXPECT_TRUE(third.get()) << "the pusher waits for room rather than drop";
    held.worker.finish();
    held.worker.join();
    EXPECT_EQ(held.handled, (std::vector<int>{1, 2, 3}));
}

TEST(Worker, StopDropsTheQueueFreesAWaitingPusherAndSkipsTheEnding)
{
    HeldWorker held(IntWorker::WhenFull::wait, 1);
    held.holdFirst(1);
    ASSERT_TRUE(held.worker.push(2));
    auto blocked = std::async(std::launch::async, [&] { return held.worker.push(3); });

    held.worker.finish(); // a stop overrides a finish asked before it
    auto stopping = std::async(std::launch::async, [&] { held.worker.stop(); });
    // The queue stays full until the stop drops it: only the stop frees the pusher.
    EXPECT_FALSE(blocked.get());
    held.release.set_value(); // the stop waits for the item in hand
    stopping.get();

    EXPECT_EQ(held.handled, (std::vector<int>{1}));
    EXPECT_EQ(held.endings, 0);
    EXPECT_FALSE(held.worker.push(4));
}

TEST(Worker, EndingMayDestroyTheWorkersOwner)
{
    auto worker = std::make_unique<IntWorker>("test.owner");
    // Shared with the ending, which outlives this test on the let-go thread.
    auto ownerGone = std::make_shared<std::promise<void>>();
    auto gone = ownerGone->get_future();
    std::promise<void> finishReturned;
    std::shared_future<void> mayDrop = finishReturned.get_future().share();
    worker->start([](int) {},
                  [&worker, ownerGone, mayDrop] {
                      mayDrop.wait();
                      worker.reset(); // as a completion handler that drops its writer does
                      ownerGone->set_value();
                  });
    worker->push(1);
    worker->finish();
    finishReturned.set_value();
    gone.wait();
    EXPECT_EQ(worker, nullptr);
}

TEST(SerialQueue, SyncRunsOnTheQueueAndPassesAnExceptionBack)
{
    platform::SerialQueue queue("test.serial");
    bool onQueue = false;
    queue.sync([&] { onQueue = queue.isCurrent(); });
    EXPECT_TRUE(onQueue);
    EXPECT_FALSE(queue.isCurrent());
    EXPECT_THROW(queue.sync([] { throw std::runtime_error("task failed"); }), std::runtime_error);
}

TEST(SerialQueue, DestructionRunsWhatIsQueuedIncludingWhatTasksQueue)
{
    std::vector<int> ran;
    {
        platform::SerialQueue queue("test.drain");
        for (int i = 1; i <= 3; ++i)
            queue.async([&, i] {
                ran.push_back(i);
                if (i == 3)
                    queue.async([&] { ran.push_back(4); });
            });
    }
    EXPECT_EQ(ran, (std::vector<int>{1, 2, 3, 4}));
}

} // namespace
