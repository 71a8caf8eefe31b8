// How many threads are worth starting for work that keeps each of them busy.
#pragma once

#include <algorithm>
#include <thread>

#include <sched.h>

namespace orvalis {

/// The threads this process may run at once: the processors it is allowed on (one, when it is pinned to
/// one core), else the hardware threads. More threads than that only take turns.
inline unsigned usableThreads()
{
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    if (sched_getaffinity(0, sizeof allowed, &allowed) == 0 && CPU_COUNT(&allowed) > 0)
        return static_cast<unsigned>(CPU_COUNT(&allowed));
    return std::max(1u, std::thread::hardware_concurrency());
}

} // namespace orvalis
