#pragma once

#include <string>

namespace orvalis {

/// Simple lowercase mapping of one UTF-16 code unit (the same for every language); code units
/// without one, surrogates among them, are returned unchanged.
char16_t foldCase(char16_t c);

/// Folds every code unit of the text in place.
void foldCase(std::u16string& text);

/// Folds every code unit of [begin, end) in place.
void foldCase(char16_t* begin, char16_t* end);

} // namespace orvalis
