// The tally of the texts of one counting: the counting of files reports each text to it as the text
// ends, and it joins the texts' word types into the frequency list in the order of their first tokens, as
// counting the files token by token adds them.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "analysis/frequencylists/frequencylist.h"
#include "analysis/frequencylists/textcounts.h"

namespace orvalis {

/// The word types of the texts of one counting, text by text, in the order of the texts.
class TextTally
{
public:
    /// With `detailed`, every text's counts are kept (the explored side); else only how many texts hold
    /// each type (the reference side).
    explicit TextTally(bool detailed);

    /// A text begins; it comes from the file at `file` in the cleaned name list. A text boundary may
    /// come from a file's start or from a reader that finds one inside a file.
    void beginText(uint32_t file);
    /// One word type of the text with its count there, each type once per text. `position`: the place
    /// of the type's first token in the text, rising from text to text over the whole counting.
    void add(std::u16string_view type, Count count, uint64_t position);
    void add(std::u16string_view type, uint64_t hash, Count count, uint64_t position);
    /// The text ends; one that gave no token is no text.
    void endText();

    /// One word type of a text, hashed (`WordTypeHash`) where the text was counted.
    struct HashedType
    {
        std::u16string_view type;
        uint64_t hash;
        Count count;
        uint64_t position;
    };
    /// A whole text at once: `beginText`, `add` for each type, `endText`, the lookups fetched ahead.
    void addText(uint32_t file, std::span<const HashedType> types);

    /// Adds the word types to `list`, after what it holds, in the order of their first tokens, and gives
    /// the texts by the list's entries.
    void finish(FrequencyList& list, TextCounts& counts);

private:
    bool detailed_;
    FrequencyList types_; // every type of the texts, with its count over all of them
    std::vector<uint64_t> first_; // by type: the position of its first token
    std::vector<uint64_t> holding_; // by type: the texts that hold it
    TextCounts texts_; // the texts so far, with the entries by the types here
    uint32_t file_ = 0;
    uint64_t tokens_ = 0; // of the text under way
    bool open_ = false;
};

} // namespace orvalis
