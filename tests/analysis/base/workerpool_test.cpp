/*
 * Checks how work is shared out over threads: how many threads a load gets, parts run side by
 * side, a pool that takes posted jobs, and a pipeline that hands items back in the order they were
 * pushed. Jobs and parts report through atomics or under a mutex, and the tests read these after
 * the call that waits for the work. Failures must reach the caller at the wait or the take, not at
 * the post or the push. Where timing matters, a test holds the work with a flag until the state it
 * wants to see is reached.
 */
#include "analysis/base/workerpool.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <mutex>
#include <random>
#include <set>
#include <stdexcept>
#include <thread>
#include <vector>

namespace orvalis {
namespace {

// Linux keeps one entry per thread of the process under /proc/self/task, the calling thread
// included. The tests therefore compare with a count taken beforehand, not with a fixed number.
size_t threadsOfProcess()
{
    size_t threads = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/task"))
        ++threads;
    return threads;
}

TEST(ThreadsFor, OnePerShareWithinTheLimit)
{
    struct Case
    {
        size_t items, perThread;
        unsigned limit, expected;
    };
    // The share is rounded down and then held between 1 and the limit: 35 items at 10 per thread
    // give 3, 9 items give 0 and so 1, and 1000 items give 100, cut to 8.
    for (const Case& c : std::vector<Case> {
             { 0, 10, 8, 1 }, // nothing to do still takes the calling thread
             { 9, 10, 8, 1 }, { 35, 10, 8, 3 }, { 1000, 10, 8, 8 },
             { 1000, 0, 4, 4 }, // no share given: every item a share
             { 1000, 10, 0, 1 }, // no limit given: one thread
         })
        EXPECT_EQ(threadsFor(c.items, c.perThread, c.limit), c.expected)
            << c.items << " items, " << c.perThread << " per thread, limit " << c.limit;
}

TEST(RunInParallel, EveryPartOnceAndPartZeroOnTheCallingThread)
{
    for (size_t parts : { 0u, 1u, 2u, 7u }) {
        std::vector<std::atomic<int>> runs(parts);
        std::thread::id zeroOn;
        // Part 0 alone writes zeroOn, and it is read after the call has returned, so it needs no
        // lock.
        runInParallel(parts, [&](size_t part) {
            ++runs[part];
            if (part == 0)
                zeroOn = std::this_thread::get_id();
        });
        for (size_t p = 0; p < parts; ++p)
            EXPECT_EQ(runs[p], 1) << "part " << p << " of " << parts;
        if (parts > 0) {
            EXPECT_EQ(zeroOn, std::this_thread::get_id());
        }
    }
}

TEST(RunInParallel, AFailureIsThrownOnceEveryPartHasStopped)
{
    // Part 0 fails on the calling thread, part 3 in the other run is not bound to it; both ways
    // must end alike.
    for (size_t failing : { 0u, 3u }) {
        std::atomic<int> finished { 0 };
        EXPECT_THROW(runInParallel(5,
                         [&](size_t part) {
                             if (part == failing)
                                 throw std::runtime_error("part failed");
                             // The failing part throws at once while the others still sleep. A
                             // call that threw without waiting for them would leave fewer than 4
                             // finished.
                             std::this_thread::sleep_for(std::chrono::milliseconds(20));
                             ++finished;
                         }),
            std::runtime_error);
        EXPECT_EQ(finished, 4) << "failing part " << failing;
    }
}

TEST(RunInParallel, StartsNoThreadForOnePart)
{
    const size_t before = threadsOfProcess();
    size_t during = 0;
    runInParallel(1, [&](size_t) { during = threadsOfProcess(); });
    EXPECT_EQ(during, before);
}

TEST(WorkerPool, WithoutThreadsRunsEachJobAtOnceOnThePostingThread)
{
    const size_t before = threadsOfProcess();
    // With no threads, post runs the job itself and gives it worker number 0.
    WorkerPool pool(0);
    EXPECT_EQ(threadsOfProcess(), before);
    std::vector<int> order;
    pool.post([&](unsigned worker) {
        EXPECT_EQ(worker, 0u);
        EXPECT_EQ(threadsOfProcess(), before);
        order.push_back(1);
    });
    EXPECT_EQ(order, std::vector<int> { 1 }); // already done
    // The post does not throw: the failure is kept for wait(), and the job posted after it still
    // runs.
    pool.post([](unsigned) { throw std::runtime_error("job failed"); });
    pool.post([&](unsigned) { order.push_back(2); });
    EXPECT_THROW(pool.wait(), std::runtime_error);
    EXPECT_EQ(order, (std::vector<int> { 1, 2 }));
    EXPECT_NO_THROW(pool.wait()); // the failure is thrown once
}

TEST(WorkerPool, StartsExactlyItsThreadsAndNumbersThem)
{
    const size_t before = threadsOfProcess();
    WorkerPool pool(3);
    EXPECT_EQ(threadsOfProcess(), before + 3);
    std::mutex mutex;
    std::set<unsigned> workers;
    std::atomic<int> ran { 0 };
    for (int j = 0; j < 200; ++j)
        pool.post(
            [&](unsigned worker) {
                {
                    // Up to three threads insert into the set, which has no locking of its own.
                    const std::lock_guard lock(mutex);
                    workers.insert(worker);
                }
                ++ran;
            },
            j % 2 == 0); // every other job wakes nobody: it is taken all the same
    pool.wait();
    EXPECT_EQ(ran, 200);
    // Only the upper bound is sure: a quick thread may take many jobs, so the set can hold fewer
    // than three numbers.
    for (unsigned worker : workers)
        EXPECT_LT(worker, 3u);
}

TEST(WorkerPool, StopDropsQueuedJobsAndTellsTheRunningOne)
{
    // Declared before the pool, so that they outlive the jobs that write to them.
    std::atomic<bool> started { false };
    std::atomic<bool> sawStop { false };
    std::atomic<int> later { 0 };
    {
        WorkerPool pool(1);
        pool.post([&](unsigned) {
            started = true;
            while (!pool.stopping())
                std::this_thread::yield();
            sawStop = true;
        });
        for (int j = 0; j < 10; ++j)
            pool.post([&](unsigned) { ++later; });
        // The first job must be running before the pool is destroyed, or it could be dropped with
        // the queued ones and sawStop would stay false. It holds the only thread until the stop,
        // so none of the ten others can start before that.
        while (!started)
            std::this_thread::yield();
    } // stops
    EXPECT_TRUE(sawStop);
    EXPECT_EQ(later, 0);
}

// Work that takes a random while, so that the items finish out of order.
void randomWork(int& item, unsigned)
{
    // One generator per thread, seeded from its id: nothing is shared, and the threads sleep for
    // different times.
    thread_local std::minstd_rand random(std::hash<std::thread::id>()(std::this_thread::get_id()));
    std::this_thread::sleep_for(std::chrono::microseconds(random() % 300));
    // The change in place tells a worked item from a mark: 8 comes back as 80, but the mark for 7
    // as -7.
    item *= 10;
}

TEST(OrderedPipeline, ItemsComeBackInTheOrderPushedWhateverTheThreads)
{
    for (unsigned workers : { 0u, 1u, 4u }) {
        OrderedPipeline<int> pipeline(workers, randomWork);
        std::vector<int> taken;
        for (int i = 0; i < 300; ++i) {
            if (i % 50 == 7)
                pipeline.pushDone(-i); // a mark, passed in order
            else
                pipeline.push(i);
            // At most a few in flight: take the first when the window is full.
            if (pipeline.size() >= 8)
                taken.push_back(pipeline.take());
        }
        while (!pipeline.empty())
            taken.push_back(pipeline.take());
        ASSERT_EQ(taken.size(), 300u);
        for (int i = 0; i < 300; ++i)
            EXPECT_EQ(taken[static_cast<size_t>(i)], i % 50 == 7 ? -i : 10 * i) << workers << " workers";
    }
}

TEST(OrderedPipeline, WantsMoreWhileFewItemsOrLittleWeightIsUnfinished)
{
    std::atomic<bool> release { false };
    // The work spins until it is released, so nothing finishes and the answers of wantsMore() do
    // not depend on timing.
    OrderedPipeline<int> pipeline(2,
        [&](int&, unsigned) {
            while (!release)
                std::this_thread::yield();
        },
        { .ahead = 100 });
    EXPECT_TRUE(pipeline.wantsMore());
    pipeline.push(1, 60);
    pipeline.push(2, 60); // one item per thread: still wants more
    // The weight is 120, already over the 100 of `ahead`, but two unfinished items for two threads
    // are not yet enough.
    EXPECT_TRUE(pipeline.wantsMore());
    pipeline.push(3, 60); // three unfinished, 180 of weight
    EXPECT_FALSE(pipeline.wantsMore());
    EXPECT_FALSE(pipeline.frontDone());
    release = true;
    EXPECT_TRUE(pipeline.waitFront(false));
    EXPECT_EQ(pipeline.take(), 1);
    EXPECT_EQ(pipeline.take(), 2);
    EXPECT_EQ(pipeline.take(), 3);
    EXPECT_TRUE(pipeline.wantsMore());
}

TEST(OrderedPipeline, ItemsPushedWithoutWakingAreDoneOnceTheConsumerWaits)
{
    std::atomic<int> worked { 0 };
    // Five items of weight 1 stay far below both limits of 1000, so no push reaches the point of
    // waking a thread.
    OrderedPipeline<int> pipeline(
        2, [&](int&, unsigned) { ++worked; }, { .wakeWeight = 1000, .wakeItems = 1000 });
    std::this_thread::sleep_for(std::chrono::milliseconds(5)); // the threads asleep
    for (int i = 0; i < 5; ++i)
        pipeline.push(i, 1); // wakes nobody
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(pipeline.take(), i); // waiting wakes them
    EXPECT_EQ(worked, 5);
}

TEST(OrderedPipeline, WhatTheWorkThrowsIsThrownWhenItsItemIsTaken)
{
    // With no workers the failure must wait for its take as well, and the items behind it are
    // still worked.
    for (unsigned workers : { 0u, 3u }) {
        OrderedPipeline<int> pipeline(workers, [](int& item, unsigned) {
            if (item == 2)
                throw std::runtime_error("item failed");
        });
        for (int i = 0; i < 5; ++i)
            pipeline.push(i);
        EXPECT_EQ(pipeline.take(), 0);
        EXPECT_EQ(pipeline.take(), 1);
        EXPECT_THROW(pipeline.take(), std::runtime_error);
        EXPECT_EQ(pipeline.take(), 3);
        EXPECT_EQ(pipeline.take(), 4);
    }
}

TEST(OrderedPipeline, DestroyedWithWorkInFlightStopsItAndWaits)
{
    std::atomic<int> stoppedEarly { 0 };
    std::atomic<int> started { 0 };
    {
        // The work needs the pipeline it is passed to, which does not exist yet. The pointer is
        // set before the first push, so no work sees it null.
        OrderedPipeline<int>* self = nullptr;
        OrderedPipeline<int> pipeline(2, [&](int&, unsigned) {
            ++started;
            while (!self->stopping())
                std::this_thread::yield();
            ++stoppedEarly;
        });
        self = &pipeline;
        for (int i = 0; i < 20; ++i)
            pipeline.push(i);
        // Both threads must be inside the work before the pipeline is destroyed, or fewer than two
        // would see the stop.
        while (started < 2)
            std::this_thread::yield();
    }
    EXPECT_EQ(stoppedEarly, 2); // the two running saw the stop; the rest never started
}

} // namespace
} // namespace orvalis
