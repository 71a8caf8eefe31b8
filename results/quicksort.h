// The results' quicksort, on one thread or on several: Hoare partition around the middle item, the left
// part first, then the right part, exchanging items in place. Each range is partitioned by the same steps
// whichever thread takes it, and ranges never overlap, so the threads give the order of one thread.
#pragma once

#include <algorithm>
#include <condition_variable>
#include <cstddef>
#include <exception>
#include <mutex>
#include <span>
#include <utility>
#include <vector>

#include "analysis/base/workerpool.h"

namespace orvalis {

/// Sorts `items` (each with a member `key`) by `compare(keyA, keyB)` (negative, 0 or positive). The
/// pivot's key is taken once per partition: the pivot item keeps its key while it moves, so this
/// compares exactly what comparing with the item itself would. Ranges of more than `alone` items are
/// partitioned and their parts handed to whichever of `threads` threads is free; smaller ones are sorted
/// whole by one thread, their pending right parts on a heap stack, so no input can exhaust the call stack.
/// A failure (of memory) on any thread is thrown here, once every thread has stopped.
template <class Item, class Compare>
void quickSort(std::span<Item> items, Compare compare, unsigned threads = 1, size_t alone = 0)
{
    struct Range
    {
        size_t L, R; // inclusive; L < R
    };
    if (items.size() < 2)
        return;
    Item* const at = items.data();

    // Partitions L..R; the parts still to sort (of two items or more) go to `left` and `right`.
    const auto partition
        = [at, &compare](Range range, Range& left, bool& hasLeft, Range& right, bool& hasRight) {
              // I and J stay within L..R+1 and L-1..R; offset by one so that L-1 needs no sign.
              size_t I = range.L + 1;
              size_t J = range.R + 1;
              const auto pivot = at[range.L + (range.R - range.L) / 2].key;
              do {
                  while (compare(at[I - 1].key, pivot) < 0)
                      ++I;
                  while (compare(at[J - 1].key, pivot) > 0)
                      --J;
                  if (I <= J) {
                      if (I != J)
                          std::swap(at[I - 1], at[J - 1]);
                      ++I;
                      --J;
                  }
              } while (I <= J);
              hasLeft = range.L + 1 < J;
              left = { range.L, J - 1 };
              hasRight = I - 1 < range.R;
              right = { I - 1, range.R };
          };

    // The whole of a range on this thread, in the order of the recursion.
    const auto sortRange = [&partition](Range range, std::vector<Range>& pending) {
        for (;;) {
            Range left, right;
            bool hasLeft, hasRight;
            partition(range, left, hasLeft, right, hasRight);
            if (hasRight)
                pending.push_back(right);
            if (hasLeft) {
                range = left;
                continue;
            }
            if (pending.empty())
                return;
            range = pending.back();
            pending.pop_back();
        }
    };

    const Range whole { 0, items.size() - 1 };
    if (threads < 2 || items.size() <= alone) {
        std::vector<Range> pending;
        sortRange(whole, pending);
        return;
    }

    std::mutex mutex;
    std::condition_variable changed;
    std::vector<Range> shared { whole }; // ranges that any thread may take
    unsigned busy = 0; // threads working on a range
    std::exception_ptr failure; // the first failure of a thread (memory for its stack of ranges)
    const auto work = [&] {
        std::vector<Range> pending;
        std::unique_lock lock(mutex);
        for (;;) {
            changed.wait(lock, [&] { return !shared.empty() || busy == 0 || failure; });
            if (shared.empty() || failure)
                return; // nothing left and nobody who could add to it, or the sort failed
            Range range = shared.back();
            shared.pop_back();
            ++busy;
            lock.unlock();
            try {
                bool some = true;
                while (some && range.R - range.L >= alone) {
                    Range left, right;
                    bool hasLeft, hasRight;
                    partition(range, left, hasLeft, right, hasRight);
                    if (hasLeft && hasRight) {
                        {
                            const std::lock_guard give(mutex);
                            shared.push_back(right);
                        }
                        changed.notify_one();
                    }
                    some = hasLeft || hasRight;
                    range = hasLeft ? left : right;
                }
                if (some)
                    sortRange(range, pending);
                lock.lock();
            } catch (...) {
                lock.lock();
                if (!failure)
                    failure = std::current_exception();
                shared.clear();
            }
            if ((--busy == 0 && shared.empty()) || failure)
                changed.notify_all();
        }
    };
    runInParallel(threads, [&](size_t) { work(); });
    if (failure)
        std::rethrow_exception(failure);
}

} // namespace orvalis
