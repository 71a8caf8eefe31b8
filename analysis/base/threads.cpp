/*
 * Counts the processors in the calling thread's affinity mask, falling back on the hardware's
 * number.
 */
#include "analysis/base/threads.h"

#include <algorithm>
#include <sched.h>
#include <thread>

namespace orvalis {

unsigned usableThreads()
{
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    if (sched_getaffinity(0, sizeof allowed, &allowed) == 0 && CPU_COUNT(&allowed) > 0)
        return static_cast<unsigned>(CPU_COUNT(&allowed));
    // hardware_concurrency() may return 0 when the number is unknown.
    return std::max(1u, std::thread::hardware_concurrency());
}

} // namespace orvalis
