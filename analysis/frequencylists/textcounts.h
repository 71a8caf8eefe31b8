// Texts as the units of a corpus: which texts hold each word type of a frequency list, and how often.
#pragma once

#include <cstdint>
#include <vector>

#include "analysis/base/count.h"

namespace orvalis {

/// A word type's count in one text: `type` is the index of the type's entry in the frequency list.
struct TextCount
{
    uint32_t type = 0;
    Count count = 0;
};

/// The texts of a frequency list. A text is one file of a list that gave at least one token (a reader
/// that finds boundaries between texts inside a file reports them the same way); a frequency list with
/// text counts gives only the number of texts and, for each word type, how many of them hold it.
///
/// `holding` is by entry index of the frequency list the texts were counted with; a type added to the list
/// later (the merge of the explored text) lies past its end and is held by no text. With `detailed`, the
/// counts of every text are kept, sparse: text i holds `entries[starts[i]]` to `entries[starts[i + 1]]`,
/// each type once, in no particular order.
struct TextCounts
{
    bool known = false; // the list came with texts (false for a frequency list without them)
    uint64_t texts = 0; // T
    std::vector<uint64_t> holding; // d by entry index: the texts in which the type occurs

    bool detailed = false;
    std::vector<uint64_t> tokens; // s_i, by text
    std::vector<uint32_t> files; // the index of each text's file in the cleaned name list
    std::vector<uint64_t> starts; // texts + 1 offsets into `entries`
    std::vector<TextCount> entries;

    /// The texts holding the entry's type (0 for an entry past `holding`).
    uint64_t holdingOf(size_t entry) const { return entry < holding.size() ? holding[entry] : 0; }
};

} // namespace orvalis
