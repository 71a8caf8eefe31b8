// Keyword in context: the places where a word type occurs in the explored files, each with the text
// around it, exactly the tokens that the word counting counts for that word type.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/files/namelist.h"
#include "analysis/kwic/kwichits.h"
#include "analysis/kwic/kwicoptions.h"
#include "analysis/kwic/kwicsink.h"
#include "analysis/text/utf.h"

namespace orvalis {

/// Why the word type can have no hits in format `format`: the text that says so, or the empty text
/// when it is searched. Running text (formats 0 and 1) has no token that is empty or that holds a code
/// unit that is no word character (after folding, when the case is folded).
std::u16string kwicNotice(int format, std::u16string_view wordType, bool caseSensitive);

/// Cleans the name list as the word counting cleans it, then appends to `hits` every token of the
/// files that the counting of format `format` counts as `wordType`, in file order and text order: a
/// token is a hit when its word type (folded when the case is folded, normalised in Arabic running
/// text) equals the word type given, folded and normalised alike. Files are read in blocks, never held
/// whole.
///
/// In the tagged formats (7 to 10) a token is a hit when its word type by `options.tagged.attribute` is the
/// word type given; its word form is shown in the word forms of the text (see taggedkwic.h).
///
/// Throws "A frequency list has no context to show." for format 5, "Cannot open file ..." for a file
/// that cannot be read (the hits of the files before it stay in `hits`), and `Cancelled` when the
/// progress is cancelled.
void findInContext(
    NameList& names, int format, std::u16string_view wordType, const KwicOptions& options, KwicHits& hits);

/// The same, the hits handed to `sink` as they are found, so that they need never be held all at once.
/// A sink that cannot forget hits gets those of a file only once they count; when a file fails, the hits
/// of the files before it are given, and perhaps some of its own. Stops once the sink is `full`.
void findInContext(
    NameList& names, int format, std::u16string_view wordType, const KwicOptions& options, KwicSink& sink);

} // namespace orvalis
