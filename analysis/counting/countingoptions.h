// How a list of files is counted: the settings of the run that the counting takes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

#include "analysis/base/messagesink.h"
#include "analysis/base/progress.h"
#include "analysis/base/tagging.h"
#include "analysis/reading/textfile.h"

namespace orvalis {

class TextTally;

struct CountingOptions
{
    bool caseSensitive = true;
    AnsiCodePage ansiCodePage; // for format 0 files without a byte-order mark
    RunProgress* progress = nullptr; // told the bytes read; a cancel stops the reading
    unsigned threads = 0; // counting threads; 0: one per hardware thread
    size_t blockBytes = 0; // how much of a file one thread counts at a time; 0: chosen by the file's size
    TaggedSettings tagged {}; // the attribute counted and the settings of the tagged formats
    MessageSink* notes
        = nullptr; // told of the lines of a frequency list or tagged file that were skipped, once per file
    TextTally* texts
        = nullptr; // when set, told of every text, which then adds its word types (textcounting.h)
    /// Tagged formats: told where a text inside a file begins (`# newdoc`, `<doc>`, `<text>`): the index
    /// of the file in the cleaned name list and how many of its tokens came before the mark. A file
    /// without such marks is one text.
    std::function<void(size_t file, uint64_t tokensBefore)> onNewText {};
};

} // namespace orvalis
