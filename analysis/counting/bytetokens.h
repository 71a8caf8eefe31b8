// Cutting running text into tokens straight from its bytes, where the encoding leaves every ASCII
// character a byte of its own: the tokens of ASCII letters are never decoded as a whole text is.
#pragma once

#include <filesystem>
#include <functional>
#include <string_view>

#include "analysis/counting/tokenpipe.h"
#include "analysis/reading/textdecoding.h"

namespace orvalis {

/// True when running text in this encoding can be cut from its bytes: every byte below 80 is the ASCII
/// character of that value and never part of another character (UTF-8, Windows-1252).
bool cutsFromBytes(Encoding encoding);

/// Hands the tokens of the running text `bytes` to `pipe`, the same tokens in the same order as decoding
/// the text whole and cutting it with `pipeWordRuns` would: the case folded when `fold` is true. The
/// bytes are in `encoding` (one that `cutsFromBytes`), begin and end where characters do, are well-formed
/// where the encoding is UTF-8 and hold no U+0000 (the text ends before it). Runs of ASCII letters
/// become tokens as they stand; only runs that hold other bytes are decoded. The pipe is flushed at the
/// end. `beforeStretch` is called before each stretch of the text is cut, and may throw to stop. Throws
/// "Cannot open file ..." (of `file`) when a token does not fit into memory.
void pipeWordRunBytes(TokenPipe& pipe, std::string_view bytes, Encoding encoding, bool fold,
    const std::filesystem::path& file, const std::function<void()>& beforeStretch);

} // namespace orvalis
