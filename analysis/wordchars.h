#pragma once

namespace orvalis {

/// True if the UTF-16 code unit is a word character (a token is a longest run of them).
bool JePismeno(char16_t c);

} // namespace orvalis
