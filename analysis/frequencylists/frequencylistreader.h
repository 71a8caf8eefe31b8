// Reading a ready frequency list (format 5) straight from its UTF-8 bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

#include "analysis/frequencylists/frequencylist.h"

namespace orvalis {

/// The lines of a frequency list that added nothing because they are no `type<TAB>count` line: a line
/// without a tab, or whose text after the first tab is no integer (a trailing space, a third column).
/// Empty lines, and lines whose count is an integer below 1, are not among them.
struct SkippedLines
{
    uint64_t count = 0;
    uint64_t firstLine = 0; // from 1; 0 when none
};

/// Adds the word types of a frequency list file to `list`: each line `type<TAB>count` whose count
/// reads as an integer of at least 1 adds that count to the type (a line without a tab, or with any other
/// count, adds nothing). The file is read as every format 1 to 5 file is: strict UTF-8 after an optional
/// byte-order mark (malformed bytes give the empty text), the text ending at its first U+0000, lines cut
/// at CR LF, CR or LF. Works on the file's bytes and decodes only the word types. The file is read twice,
/// `blockBytes` at a time into buffers used again and again, never whole: first to settle whether its
/// text is well-formed and how many lines it has, then for the word types, which a helper thread cuts
/// and decodes while this one adds them to the list. `onBytes`, when given, is told how many of the
/// file's bytes were taken, a few megabytes at a time; the calls add up to the file's size. Throws
/// "Cannot open file ..." as `readTextFile` does, and when the file changed between the two readings (its
/// length, or its text no longer well-formed). A pipe, which can be read only once, is read whole.
/// Returns the lines that were skipped.
SkippedLines readFrequencyListFile(FrequencyList& list, const std::filesystem::path& file,
    const std::function<void(size_t bytes)>& onBytes = {}, size_t blockBytes = size_t { 128 } << 10);

/// The same for a file's bytes already read.
SkippedLines readFrequencyListBytes(
    FrequencyList& list, std::string_view fileBytes, const std::function<void(size_t bytes)>& onBytes = {});

/// What the user is told of the skipped lines of `file` (the name as listed):
/// "3 lines of list.tsv are not word<TAB>count lines and were skipped; the first is line 7."
std::u16string skippedLinesText(const SkippedLines& skipped, std::u16string_view file);

} // namespace orvalis
