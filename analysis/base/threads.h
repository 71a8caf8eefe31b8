// How many threads the process runs its parallel work on.
#pragma once

namespace orvalis {

/// The threads this process may run at once: the processors it is allowed on (one, when it is pinned to
/// one core), else the hardware threads. More threads than that only take turns.
unsigned usableThreads();

} // namespace orvalis
