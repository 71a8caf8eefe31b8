// Counting one block of a file into a table of its own: the cutting into tokens, format by format, that
// the counting on several threads runs on each block.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "analysis/counting/countingtable.h"
#include "analysis/reading/textblock.h"
#include "analysis/reading/textfile.h"

namespace orvalis {

/// How a reader cuts text into tokens.
enum class Cut { WordRuns, ArabicRuns, WholeLines, Delimited };

struct Format
{
    Decoding decoding;
    bool folds; // the case is folded when the flag is off
    Cut cut;
    char16_t delimiter = 0;
};

// Where a token stands in the text of one call: the number of its block, then its number in the block.
// Ordinal 0 of a block is the delimited token that runs into it from the block before.
constexpr int kOrdinalBits = 36;
constexpr uint64_t kLastOrdinal = (uint64_t { 1 } << kOrdinalBits) - 1;

constexpr uint64_t blockStart(uint64_t sequence)
{
    return sequence << kOrdinalBits;
}

/// Formats 3 and 4: a token may run on from the block before and into the one after. `head` is the
/// text before the block's first delimiter (all of it when `cut` is false), `tail` the text after its
/// last; the tokens between are counted with the block.
struct RunOn
{
    bool cut = false;
    std::u16string head;
    std::u16string tail;
};

/// Decodes a block and counts its tokens into `table`, cut as the format cuts them; the tokens are
/// numbered from `start` on, so that every word type keeps the place of its first token. `beforePiece`
/// is called before each piece of the text is counted, and may throw to stop. The text must end before
/// any U+0000 (see `TextBlock::endAtNul`) where running text is cut from its bytes (`cutsFromBytes`).
void countBlock(const TextBlock& block, const Format& format, bool fold, CountingTable& table, uint64_t start,
    RunOn& runOn, const std::function<void()>& beforePiece);

} // namespace orvalis
