// How a list of files is counted: the settings of the run that the counting takes.
#pragma once

#include <cstddef>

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
    MessageSink* notes = nullptr; // told of the lines of a frequency list or tagged file that were skipped, once per file
    TextTally* texts
        = nullptr; // when set, told of every text, which then adds its word types (textcounting.h)
};

} // namespace orvalis
