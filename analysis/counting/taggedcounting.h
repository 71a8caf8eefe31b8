// Counting the tagged formats: every token counted by the run's attribute (word, lemma, tag or both).
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>

#include "analysis/base/tagging.h"
#include "analysis/counting/countingoptions.h"
#include "analysis/counting/countingtable.h"
#include "analysis/counting/texttally.h"
#include "analysis/files/namelist.h"
#include "analysis/frequencylists/frequencylist.h"
#include "analysis/reading/taggedtokens.h"

namespace orvalis {

/// The word type of a token by an attribute; `lemma+tag` joins the two with '_'. Without case
/// sensitivity words and lemmas are folded, tags never.
class TokenTyper
{
public:
    TokenTyper(TokenAttribute attribute, bool caseSensitive);
    /// Valid until the next call.
    const std::u16string& typeOf(const TaggedToken& token);

private:
    void append(std::string_view utf8, bool fold);

    TokenAttribute attribute_;
    bool fold_;
    std::u16string type_;
};

/// Counts each token it is handed as the word type of its attribute, and adds the counts to a frequency
/// list on `finish`, the types in the order of their first tokens. Its plain twin (`plain`) adds each
/// token to the list as it comes.
class TaggedCounter : public TaggedTokenSink
{
public:
    TaggedCounter(FrequencyList& list, TokenAttribute attribute, bool caseSensitive, bool plain = false);
    void token(const TaggedToken& token) override;
    void textBreak() override;
    /// Adds what was counted to the list, and starts again from nothing.
    void finish();
    /// Told at each new text, with the tokens of the file before it.
    void onNewText(std::function<void(uint64_t tokensBefore)> callback) { onNewText_ = std::move(callback); }
    /// Counts by texts: each text (a file, or a part of one that a mark begins) goes to `tally` as it
    /// ends, as from the file at `file`, in place of the list.
    void countTexts(TextTally* tally) { tally_ = tally; }
    void setFile(uint32_t file) { file_ = file; }

private:
    FrequencyList& list_;
    TokenTyper typer_;
    CountingTable table_; // faster to count in than the list
    WordTypeHash hasher_;
    const bool plain_;
    uint64_t tokens_ = 0;
    uint64_t fileStart_ = 0; // tokens_ when the file began
    std::function<void(uint64_t)> onNewText_;
    TextTally* tally_ = nullptr;
    uint32_t file_ = 0;

    void endText();
};

/// Reads one file of tagged format `format` (7 to 10), handing its tokens and text breaks to `sink`,
/// in blocks of `blockBytes` (0: a default) with `onBytes` told of each. Before each token of a line
/// format, `onLine` (when given) is told the line's number. Returns how many lines did not fit the
/// format and the number of the first; XML has none (it throws ""FILE" is not well-formed XML (...)"
/// instead). Throws "Cannot open file ..." when the file cannot be read.
struct SkippedTaggedLines
{
    uint64_t count = 0;
    uint64_t first = 0;
};
SkippedTaggedLines readTaggedFile(const std::filesystem::path& file, int format,
    const TaggedSettings& settings, TaggedTokenSink& sink, size_t blockBytes,
    const std::function<void(size_t)>& onBytes, const std::function<void(uint64_t)>& onLine = {});

/// The note on the lines of a file that did not fit its format and were skipped, for example "12 lines
/// of notes.conllu are not token lines of CoNLL-U and were skipped; the first is line 40."
std::u16string skippedLinesNote(const std::u16string& file, int format, uint64_t count, uint64_t first);

/// Counts the files of a cleaned name list in tagged format `format` (7 to 10) into `list`, one after
/// the other, each read in blocks, on the calling thread (with the plain twin of counting forced, by
/// `TaggedCounter`'s plain twin). Lines that do not fit the format are skipped, and a note per file on
/// them goes to `options.notes`. Throws "Cannot open file ..." when a file cannot be read and ""FILE"
/// is not well-formed XML (...)" when an XML file is not; the files before it stay counted.
void countTaggedFiles(FrequencyList& list, const NameList& names, int format, const CountingOptions& options);

} // namespace orvalis
