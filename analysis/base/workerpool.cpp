/*
 * Runs posted jobs on threads that share one queue under one mutex. `post` appends, `run` takes
 * from the front and works with the mutex released, and `wait` sleeps until nothing is queued or
 * running, then throws the first failure kept.
 */
#include "analysis/base/workerpool.h"

#include <algorithm>
#include <atomic>

namespace orvalis {

namespace {

std::atomic<uint64_t> startedThreads { 0 };

} // namespace

unsigned threadsFor(size_t items, size_t perThread, unsigned limit)
{
    // Rounds down: 10 items at 4 per thread give 2 threads, and 3 items give 0, which the clamp
    // raises to 1.
    const size_t wanted = items / std::max<size_t>(perThread, 1);
    return static_cast<unsigned>(std::clamp<size_t>(wanted, 1, std::max(1u, limit)));
}

WorkerPool::WorkerPool(unsigned workers)
{
    threads_.reserve(workers);
    try {
        for (unsigned i = 0; i < workers; ++i) {
            threads_.emplace_back([this, i] { run(i); });
            startedThreads.fetch_add(1, std::memory_order_relaxed);
        }
    } catch (...) {
        // The destructor does not run for a half-built pool, and destroying a thread that is still
        // joinable would terminate the process.
        stop();
        throw;
    }
}

uint64_t WorkerPool::threadsStarted() noexcept
{
    return startedThreads.load(std::memory_order_relaxed);
}

WorkerPool::~WorkerPool()
{
    stop();
}

void WorkerPool::post(Job job, bool wake)
{
    if (threads_.empty()) {
        try {
            job(0);
        } catch (...) {
            // Kept for `wait`, so that callers see failures at the same place with and without
            // threads.
            if (!failure_)
                failure_ = std::current_exception();
        }
        return;
    }
    {
        const std::lock_guard lock(mutex_);
        queue_.push_back(std::move(job));
    }
    if (wake)
        work_.notify_one();
}

void WorkerPool::wake()
{
    work_.notify_all();
}

void WorkerPool::wait()
{
    std::unique_lock lock(mutex_);
    if (!threads_.empty()) {
        // Jobs posted with `wake` false may still be queued while every thread sleeps; without
        // this the wait might not end.
        work_.notify_all();
        idle_.wait(lock, [&] { return queue_.empty() && running_ == 0; });
    }
    // Taking the failure out leaves the pool ready for further jobs.
    if (std::exception_ptr failure = std::exchange(failure_, nullptr))
        std::rethrow_exception(failure);
}

void WorkerPool::stop() noexcept
{
    {
        const std::lock_guard lock(mutex_);
        // A second call, such as the destructor's after an explicit `stop`, ends here.
        if (stopped_)
            return;
        stopped_ = true;
        queue_.clear();
    }
    stopping_.store(true, std::memory_order_relaxed);
    work_.notify_all();
    // Joined with the mutex released, since a worker needs it to finish its job and leave.
    for (std::thread& thread : threads_)
        thread.join();
    threads_.clear();
}

void WorkerPool::run(unsigned worker)
{
    std::unique_lock lock(mutex_);
    for (;;) {
        work_.wait(lock, [&] { return stopped_ || !queue_.empty(); });
        if (stopped_)
            return;
        Job job = std::move(queue_.front());
        queue_.pop_front();
        // Counted before the mutex is released, so that `wait` cannot find an empty queue and miss
        // this job.
        ++running_;
        lock.unlock();
        try {
            job(worker);
        } catch (...) {
            lock.lock();
            if (!failure_)
                failure_ = std::current_exception();
            lock.unlock();
        }
        job = nullptr; // what it holds goes before the job counts as done
        lock.lock();
        if (--running_ == 0 && queue_.empty())
            idle_.notify_all();
    }
}

} // namespace orvalis
