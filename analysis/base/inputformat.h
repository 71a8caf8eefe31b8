// The input formats of the file lists.
#pragma once

namespace orvalis {

/// The input formats, by the index the file-list combo boxes give.
enum InputFormat : int {
    StandardText = 0,
    ArabicText = 1,
    WordsByLines = 2,
    WordsBySpaces = 3,
    WordsByTabs = 4,
    Concordance = 5,
};
inline constexpr int kInputFormatCount = 6;

} // namespace orvalis
