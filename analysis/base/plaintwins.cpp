/*
 * Keeps the process-wide switches that force plain twins, and a call counter for each. A text goes
 * through `parsePlainTwins` into a `PlainTwins`, and `setPlainTwins` copies its first three flags
 * into atomics that any thread can query. The switch and the counter are independent: querying a
 * twin counts nothing, so a caller that takes one must report it itself.
 */
#include "analysis/base/plaintwins.h"

#include <array>
#include <atomic>
#include <string>

#include "analysis/base/error.h"

namespace orvalis {

namespace {

// Written once at start and read by every run; atomics, so that a test changing them between its cases
// races with no thread left over from the case before.
constinit std::array<std::atomic<bool>, kPlainTwinCount> forced {};
constinit std::array<std::atomic<uint64_t>, kPlainTwinCount> calls {};

// The enum values 0 to 2 are the array indices, so a new twin also needs `kPlainTwinCount` raised.
size_t slot(PlainTwin twin)
{
    return static_cast<size_t>(twin);
}

} // namespace

PlainTwins parsePlainTwins(std::string_view names)
{
    PlainTwins twins;
    while (true) {
        const size_t comma = names.find(',');
        // Without a comma the length is npos and the whole rest is the name. For "kwic, limits"
        // the comma is at 4: "kwic" is read, " limits" remains and is trimmed in the next round.
        std::string_view name = names.substr(0, comma);
        while (!name.empty() && name.front() == ' ')
            name.remove_prefix(1);
        while (!name.empty() && name.back() == ' ')
            name.remove_suffix(1);
        if (name == "counting") {
            twins.counting = true;
        } else if (name == "kwic") {
            twins.kwic = true;
        } else if (name == "limits") {
            twins.limits = true;
        } else if (name == "memory") {
            twins.memory = true;
        } else if (name == "all") {
            // Flags are only ever switched on, so repeated names and the order of names make no
            // difference.
            twins = PlainTwins { true, true, true, true };
        } else if (!name.empty()) {
            throw Error(std::string(kPlainTwinsVariable) + ": unknown name \"" + std::string(name)
                + "\"; the names are counting, kwic, limits, memory, all");
        }
        if (comma == std::string_view::npos)
            return twins;
        names.remove_prefix(comma + 1);
    }
}

void setPlainTwins(const PlainTwins& twins) noexcept
{
    forced[slot(PlainTwin::Counting)].store(twins.counting, std::memory_order_relaxed);
    forced[slot(PlainTwin::Kwic)].store(twins.kwic, std::memory_order_relaxed);
    forced[slot(PlainTwin::Limits)].store(twins.limits, std::memory_order_relaxed);
}

bool plainTwinForced(PlainTwin twin) noexcept
{
    return forced[slot(twin)].load(std::memory_order_relaxed);
}

void notePlainTwin(PlainTwin twin) noexcept
{
    calls[slot(twin)].fetch_add(1, std::memory_order_relaxed);
}

uint64_t plainTwinCalls(PlainTwin twin) noexcept
{
    return calls[slot(twin)].load(std::memory_order_relaxed);
}

} // namespace orvalis
