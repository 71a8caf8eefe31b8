// How a keyword-in-context search runs, and the texts it answers with when it cannot search.
#pragma once

#include <cstddef>

#include "analysis/base/progress.h"
#include "analysis/base/tagging.h"
#include "analysis/reading/textfile.h"

namespace orvalis {

inline constexpr char16_t kNoContextInFrequencyList[] = u"A frequency list has no context to show.";
/// Follows the word type in quotes.
inline constexpr char16_t kNotAWordOfText[]
    = u" cannot be a word of running text: it holds characters that are not letters.";

/// Characters of context on each side of the keyword, unless the user asks for others.
inline constexpr size_t kDefaultKwicWidth = 40;
/// The widest context on each side of the keyword.
inline constexpr size_t kMaxKwicWidth = 1000;

struct KwicOptions
{
    bool caseSensitive = true;
    AnsiCodePage ansiCodePage; // for format 0 files without a byte-order mark
    size_t width = kDefaultKwicWidth; // characters (code points) of context on each side
    RunProgress* progress = nullptr; // told the bytes read; a cancel stops the search
    size_t blockBytes = 0; // how much of a file is read at a time; 0: the default
    unsigned threads = 0; // that search running text at once; 0: one per processor
    // Running text in an encoding that leaves ASCII bytes alone (UTF-8, Windows-1252) is searched
    // straight in its bytes; when false, it is decoded and cut as every other text is.
    bool fromBytes = true;
    TaggedSettings tagged {}; // the tagged formats: the attribute searched and how the files are read
    // Every hit carries its place among the tokens of its file, and the end of each file its tokens
    // (`KwicSink::endFile`), both counted as the word counting counts them. Running text searched
    // straight in its bytes then cuts every token, rather than passing over the text between the hits.
    bool positions = false;
};

} // namespace orvalis
