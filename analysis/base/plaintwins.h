// The plain twins of the fast paths: each fast path (counting from bytes in blocks on threads, the
// keyword-in-context search in bytes, the fast and batched limits, large blocks on huge pages) has a
// plain form that gives the same results the simple way. A front end may force them at start, so that
// any run, and the whole test suite, can be checked against them.
#pragma once

#include <cstdint>
#include <string_view>

namespace orvalis {

enum class PlainTwin : int {
    Counting, // every file decoded whole and counted token by token, on the calling thread
    Kwic, // running text decoded and cut as every other text is, never searched in its bytes
    Limits, // every group by the literal computation, one after the other
};

inline constexpr int kPlainTwinCount = 3;

/// Which plain twins are forced.
struct PlainTwins
{
    bool counting = false;
    bool kwic = false;
    bool limits = false;
    bool memory = false; // large blocks from malloc: no huge pages, no blocks kept for reuse

    bool operator==(const PlainTwins&) const = default;
};

/// The environment variable that the front ends read at start.
inline constexpr char kPlainTwinsVariable[] = "ORVALIS_PLAIN";

/// Reads a comma-separated list of the names "counting", "kwic", "limits", "memory" and "all"; spaces
/// around a name and empty items are ignored, so the empty text forces none. Throws `Error` ("ORVALIS_PLAIN:
/// unknown name "x"; the names are counting, kwic, limits, memory, all") for any other name.
PlainTwins parsePlainTwins(std::string_view names);

/// Forces the plain twins of counting, keyword in context and limits for the rest of the process. Set
/// once at start, before any work runs (tests may set it between their cases). The large blocks lie
/// below everything else and are switched apart: `twins.memory` goes to `setPlainLargeMemory`
/// (analysis/memory/largememory.h).
void setPlainTwins(const PlainTwins& twins) noexcept;

/// Whether the plain twin `twin` is forced; a caller that then takes it says so with `notePlainTwin`.
bool plainTwinForced(PlainTwin twin) noexcept;

/// Counts one call that took the plain twin `twin`.
void notePlainTwin(PlainTwin twin) noexcept;

/// How many calls have taken the plain twin `twin` in this process: for tests, to see that a forced
/// twin is really taken.
uint64_t plainTwinCalls(PlainTwin twin) noexcept;

} // namespace orvalis
