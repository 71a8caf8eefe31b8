// The one pool of worker threads that every parallel job of the program runs on, and the ordered
// pipeline built on it.
//
// Three ways to use it:
// - `runInParallel(parts, part)`: part(0) … part(parts - 1) at once, part 0 on the calling thread, and
//   wait for all (a fork and a join). The first failure of any part is thrown, once all have stopped.
// - `WorkerPool`: threads that take posted jobs in the order posted; `wait()` until all have run.
// - `OrderedPipeline<Item>`: items pushed in order, worked on by the pool's threads in any order, and
//   taken back in the order pushed; the work in flight is bounded (see `wantsMore`).
// The number of threads is the caller's choice, as a rule `usableThreads()` or fewer (`threadsFor`);
// a pool of no worker threads runs every job at once on the thread that hands it over.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include "analysis/base/threads.h"

namespace orvalis {

/// Threads for a job of `items` items, one per `perThread` of them: at least 1, at most `limit`.
unsigned threadsFor(size_t items, size_t perThread, unsigned limit = usableThreads());

/// Worker threads that run the jobs posted to them, taken in the order posted.
class WorkerPool
{
public:
    /// A job gets the index of the worker running it, from 0 to `workers() - 1` (0 when the pool has
    /// no threads): state kept by worker needs no lock.
    using Job = std::function<void(unsigned worker)>;

    /// Starts `workers` threads. With none, `post` runs each job at once on the posting thread.
    explicit WorkerPool(unsigned workers);
    /// Stops the pool (see `stop`).
    ~WorkerPool();

    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    unsigned workers() const noexcept { return static_cast<unsigned>(threads_.size()); }

    /// The threads that pools have started in this process so far (every thread of the analysis is
    /// a pool's): for counting them exactly, where watching the process could miss a short one.
    static uint64_t threadsStarted() noexcept;

    /// Queues a job. With `wake` false no sleeping thread is woken for it: a thread takes it when it
    /// is done with the job in hand, or once `wake()` is called (waking costs more than a short job).
    /// A failure the job throws is kept, and thrown by `wait`.
    void post(Job job, bool wake = true);
    /// Wakes the threads for whatever is queued.
    void wake();
    /// Waits until every job posted has run, and throws the first failure of any since the last wait.
    void wait();

    /// True once the pool is stopping: a long job polls it and gives up.
    bool stopping() const noexcept { return stopping_.load(std::memory_order_relaxed); }
    /// Drops the jobs not yet started, lets the running ones see `stopping()`, and joins the threads.
    /// Nothing may be posted afterwards.
    void stop() noexcept;

private:
    void run(unsigned worker);

    std::vector<std::thread> threads_;
    std::mutex mutex_;
    std::condition_variable work_; // a job is queued, or the pool stops
    std::condition_variable idle_; // every job has run
    std::deque<Job> queue_;
    size_t running_ = 0; // jobs taken and not yet done
    std::exception_ptr failure_;
    bool stopped_ = false; // guarded by the mutex
    std::atomic<bool> stopping_ { false };
};

/// Runs part(0) to part(parts - 1) at once, part 0 on this thread and each other on a thread of its
/// own, and waits for all. The first failure is thrown here, once every part has stopped.
template <class Part> void runInParallel(size_t parts, Part&& part)
{
    if (parts <= 1) {
        if (parts == 1)
            part(size_t { 0 });
        return;
    }
    WorkerPool pool(static_cast<unsigned>(parts - 1));
    for (size_t p = 1; p < parts; ++p)
        pool.post([&part, p](unsigned) { part(p); });
    std::exception_ptr failure;
    try {
        part(size_t { 0 });
    } catch (...) {
        failure = std::current_exception();
    }
    try {
        pool.wait();
    } catch (...) {
        if (!failure)
            failure = std::current_exception();
    }
    if (failure)
        std::rethrow_exception(failure);
}

/// Items that go through the work of a pool's threads and come back in the order they were pushed.
/// One thread (the consumer) pushes, waits and takes; the work runs on the pool's threads, each item
/// by one. An item stays where it is from `push` until `take`, so the work may keep pointers into it.
template <class Item> class OrderedPipeline
{
public:
    /// Work on an item, by the worker of the given index.
    using Work = std::function<void(Item& item, unsigned worker)>;

    /// How far the pushing runs ahead of the work. Each item pushed for work has a weight (its bytes,
    /// say): `wantsMore` holds while at most one item per thread waits unfinished, or while the weight
    /// unfinished is below `ahead`. Items are handed to sleeping threads once `wakeWeight` of weight
    /// or `wakeItems` items wait, or when the consumer waits: threads are not woken one short item at
    /// a time.
    struct Pace
    {
        size_t ahead = 0;
        size_t wakeWeight = 0;
        size_t wakeItems = 0;
    };

    /// `workers` threads do `work`; with none, `push` does it at once on the consumer's thread.
    OrderedPipeline(unsigned workers, Work work, Pace pace = {})
        : work_(std::move(work))
        , pace_(pace)
        , pool_(workers)
    {
    }

    /// Stops the threads first: the work in flight sees `stopping()`, the rest is never started.
    ~OrderedPipeline() { pool_.stop(); }

    OrderedPipeline(const OrderedPipeline&) = delete;
    OrderedPipeline& operator=(const OrderedPipeline&) = delete;

    unsigned workers() const noexcept { return pool_.workers(); }
    /// True once the pipeline is being destroyed: long work polls it and gives up.
    bool stopping() const noexcept { return pool_.stopping(); }

    /// Items pushed and not yet taken, done or not.
    size_t size() const noexcept { return slots_.size(); }
    bool empty() const noexcept { return slots_.empty(); }

    /// Pushes an item to be worked on.
    Item& push(Item item, size_t weight = 0)
    {
        Slot& slot = slots_.emplace_back(std::move(item), weight);
        if (pool_.workers() == 0) {
            runWork(slot, 0);
            slot.done = true;
            return slot.item;
        }
        {
            const std::lock_guard lock(mutex_);
            ++unfinished_;
            unfinishedWeight_ += weight;
        }
        queuedWeight_ += weight;
        ++queuedItems_;
        const bool wake = queuedWeight_ >= pace_.wakeWeight || queuedItems_ >= pace_.wakeItems;
        if (wake)
            queuedWeight_ = queuedItems_ = 0;
        pool_.post([this, &slot](unsigned worker) { finish(slot, worker); }, wake);
        return slot.item;
    }

    /// Pushes an item that needs no work: a mark that passes in order between the others.
    Item& pushDone(Item item)
    {
        Slot& slot = slots_.emplace_back(std::move(item), 0);
        slot.done = true;
        return slot.item;
    }

    /// The item pushed last (not to be touched while it is worked on).
    Item& back() noexcept { return slots_.back().item; }

    /// True while another item should be pushed (see `Pace`).
    bool wantsMore()
    {
        const std::lock_guard lock(mutex_);
        return hungry();
    }

    /// Waits until the first item is done or, with `orMore`, until `wantsMore()`. True when the first
    /// item is done. Wakes the threads for all that is queued. The pipeline must not be empty.
    bool waitFront(bool orMore)
    {
        if (queuedItems_ != 0) {
            queuedWeight_ = queuedItems_ = 0;
            pool_.wake();
        }
        Slot& slot = slots_.front();
        std::unique_lock lock(mutex_);
        waitingFor_ = &slot;
        waitingForMore_ = orMore;
        done_.wait(lock, [&] { return slot.done || (orMore && hungry()); });
        waitingFor_ = nullptr;
        waitingForMore_ = false;
        return slot.done;
    }

    /// True when the first item is done (without waiting). The pipeline must not be empty.
    bool frontDone()
    {
        const std::lock_guard lock(mutex_);
        return slots_.front().done;
    }

    /// Waits for the first item, and takes it out. What its work threw is thrown here instead.
    Item take()
    {
        waitFront(false);
        Slot& slot = slots_.front();
        std::exception_ptr failure = std::move(slot.failure);
        Item item = std::move(slot.item);
        slots_.pop_front();
        if (failure)
            std::rethrow_exception(failure);
        return item;
    }

private:
    struct Slot
    {
        Slot(Item value, size_t w)
            : item(std::move(value))
            , weight(w)
        {
        }
        Item item;
        const size_t weight;
        std::exception_ptr failure;
        bool done = false; // guarded by the mutex (while workers run)
    };

    bool hungry() const { return unfinished_ <= pool_.workers() || unfinishedWeight_ < pace_.ahead; }

    void runWork(Slot& slot, unsigned worker)
    {
        try {
            work_(slot.item, worker);
        } catch (...) {
            slot.failure = std::current_exception();
        }
    }

    void finish(Slot& slot, unsigned worker)
    {
        runWork(slot, worker);
        bool wake;
        {
            const std::lock_guard lock(mutex_);
            slot.done = true;
            --unfinished_;
            unfinishedWeight_ -= slot.weight;
            // Only what the consumer waits for wakes it.
            wake = waitingFor_ == &slot || (waitingForMore_ && hungry());
        }
        if (wake)
            done_.notify_all();
    }

    const Work work_;
    const Pace pace_;
    std::deque<Slot> slots_; // pushed and not yet taken, in order; touched by the consumer only
    std::mutex mutex_;
    std::condition_variable done_;
    size_t unfinished_ = 0; // items pushed for work and not yet done
    size_t unfinishedWeight_ = 0; // their weight
    size_t queuedWeight_ = 0; // pushed since the threads were last woken; touched by the consumer only
    size_t queuedItems_ = 0;
    const Slot* waitingFor_ = nullptr; // what the consumer waits for
    bool waitingForMore_ = false;
    WorkerPool pool_; // last: its threads stop before the rest goes
};

} // namespace orvalis
