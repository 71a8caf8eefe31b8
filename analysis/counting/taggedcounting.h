// Counting the tagged formats: every token counted by the run's attribute (word, lemma, tag or both).
#pragma once

#include <cstdint>
#include <string>

#include "analysis/base/tagging.h"
#include "analysis/counting/countingoptions.h"
#include "analysis/files/namelist.h"
#include "analysis/frequencylists/frequencylist.h"
#include "analysis/reading/taggedtokens.h"

namespace orvalis {

/// Adds each token it is handed to a frequency list as the word type of its attribute; `lemma+tag`
/// joins the two with '_'. Without case sensitivity words and lemmas are folded, tags never.
class TaggedCounter : public TaggedTokenSink
{
public:
    TaggedCounter(FrequencyList& list, TokenAttribute attribute, bool caseSensitive);
    void token(const TaggedToken& token) override;

private:
    void append(std::string_view utf8, bool fold);

    FrequencyList& list_;
    TokenAttribute attribute_;
    bool fold_;
    std::u16string type_;
};

/// The note on the lines of a file that did not fit its format and were skipped, for example "12 lines
/// of notes.conllu are not token lines of CoNLL-U and were skipped; the first is line 40."
std::u16string skippedLinesNote(const std::u16string& file, int format, uint64_t count, uint64_t first);

/// Counts the files of a cleaned name list in tagged format `format` (6 to 9) into `list`, one after
/// the other, each read in blocks. Lines that do not fit the format are skipped, and a note per file on
/// them goes to `options.notes`. Throws "Cannot open file ..." when a file cannot be read and ""FILE"
/// is not well-formed XML (...)" when an XML file is not; the files before it stay counted.
void countTaggedFiles(FrequencyList& list, const NameList& names, int format, const CountingOptions& options);

} // namespace orvalis
