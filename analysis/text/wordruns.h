// Cutting running text into its runs, shared by the word counting and the keyword-in-context search:
// the longest runs of word characters of decoded text, and in UTF-8 or Windows-1252 bytes the runs of
// bytes that may belong to a token, 64 bytes at a time.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>

#include "analysis/text/bytemasks.h"
#include "analysis/text/tokenunits.h"

namespace orvalis {

/// Calls `onRun(from, to)` for each longest run of word characters in [p, end), as `units` has them.
/// With `kWrite`, each code unit of a run is first written over with its unit (folded, when it folds).
template <bool kWrite, class Char, class OnRun>
void cutWordRuns(const TokenUnits& units, Char* p, Char* const end, OnRun&& onRun)
{
    while (p != end) {
        while (p != end && units[*p] == 0)
            ++p;
        Char* const start = p;
        for (char16_t c; p != end && (c = units[*p]) != 0; ++p)
            if constexpr (kWrite)
                *p = c;
        if (p != start)
            onRun(start, p);
    }
}

/// The runs of bytes that may belong to a token (ASCII letters, and bytes of 80 and above), between
/// ASCII separators, in windows of 64 bytes classified by `classifyBytes` and given in order. A run may go
/// on from window to window; it is handed on once its end is seen.
class ByteRunCutter
{
public:
    /// Calls `onRun(begin, end, high)` for each run that ends in the window at `base` (`high`: it holds a
    /// byte of 80 and above).
    template <class OnRun> void window(size_t base, const ByteMasks& m, OnRun&& onRun)
    {
        const uint64_t word = m.word;
        unsigned from = 0;
        if (open_ != kNone) {
            const uint64_t ends = ~word;
            if (ends == 0) {
                openHigh_ |= m.high != 0;
                return;
            }
            from = static_cast<unsigned>(std::countr_zero(ends));
            const size_t begin = open_;
            open_ = kNone;
            onRun(begin, base + from, openHigh_ || (m.high & bitsBelow(from)) != 0);
        }
        for (uint64_t starts = word & ~bitsBelow(from); starts != 0;) {
            const auto begin = static_cast<unsigned>(std::countr_zero(starts));
            const uint64_t ends = ~word & ~bitsBelow(begin);
            if (ends == 0) {
                open_ = base + begin;
                openHigh_ = (m.high >> begin) != 0;
                break;
            }
            const auto end = static_cast<unsigned>(std::countr_zero(ends));
            onRun(base + begin, base + end, (m.high & ~bitsBelow(begin) & bitsBelow(end)) != 0);
            starts = word & ~bitsBelow(end);
        }
    }

    /// The text ends at `end`: the run still open, if any, ends there.
    template <class OnRun> void finish(size_t end, OnRun&& onRun)
    {
        if (open_ == kNone)
            return;
        const size_t begin = open_;
        open_ = kNone;
        onRun(begin, end, openHigh_);
    }

private:
    static constexpr size_t kNone = SIZE_MAX;

    size_t open_ = kNone; // where the run that goes on into the next window began
    bool openHigh_ = false; // whether that run holds a byte of 80 or above so far
};

} // namespace orvalis
