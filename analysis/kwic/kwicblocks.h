// Keyword in context in running text on several threads: the files read one after the other in blocks,
// the blocks searched straight from their bytes on a pool of threads, their hits joined in file order.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string_view>

#include "analysis/files/namelist.h"
#include "analysis/kwic/kwicoptions.h"
#include "analysis/kwic/kwicsink.h"

namespace orvalis {

class TextBlockReader;

/// Tells `progress` (when there is one) the bytes that `reader` read since `reported`, which it then
/// holds; throws `Cancelled` when it is cancelled.
void reportRead(RunProgress* progress, const TextBlockReader& reader, uint64_t& reported);

/// Searches the files of a cleaned name list of running text (format 0) for the word type `type` (folded
/// when the case is folded). A file in an encoding that `cutsFromBytes` is searched in blocks on several
/// threads; any other file (UTF-16, a code page of ICU's, a pipe) is handed to `searchDecoded` with its
/// index, in its turn, once the files before it are done. The hits go to `gate` in file order and text
/// order; the search stops once it is full.
///
/// Throws "Cannot open file ..." when a file cannot be read (the hits of the files before it stay
/// given), and `Cancelled` when the progress is cancelled; the file being searched is then dropped.
void searchRunningText(const NameList& names, std::u16string_view type, const KwicOptions& options,
    KwicFileGate& gate, const std::function<void(size_t index)>& searchDecoded);

} // namespace orvalis
