// Keyword in context in tagged corpora: the tokens whose attribute is the word type, shown by their
// word forms.
#pragma once

#include <string_view>

#include "analysis/files/namelist.h"
#include "analysis/kwic/kwicoptions.h"
#include "analysis/kwic/kwicsink.h"

namespace orvalis {

/// Hands to `sink` every token of the files (a cleaned name list) in tagged format `format` (7 to
/// 10) whose word type by `options.tagged.attribute`, as the counting makes it, is `wordType`: exactly
/// the tokens the counting counts for it. The keyword is the token's word form, and the context the
/// word forms of the file's tokens, one space between tokens, sentence and text ends too. A hit's line
/// is the line of the file the token stands on. Lines that do not fit the format are read past. Throws
/// as the reading of the format does; a file that fails or is cancelled halfway is dropped from a sink
/// that can drop it. Stops once the sink is full.
void findTaggedInContext(const NameList& names, int format, std::u16string_view wordType,
    const KwicOptions& options, KwicSink& sink);

} // namespace orvalis
