// The sort keys of the results list: their indices, command-line names and display texts.
#pragma once

#include <array>
#include <optional>
#include <string_view>

#include "results/columns.h"

namespace orvalis {

/// One sort key as the front ends name it.
struct SortKeyName
{
    Column column; // the key's index, the item index of the Output window's sort box
    std::string_view commandName; // what the command line's --sort takes
    std::u16string_view displayText; // the item text of the sort box
};

/// Every sort key, in the order of its index.
inline constexpr std::array<SortKeyName, ColumnCount> kSortKeys { {
    { TypeColumn, "type", u"Type (alphabetically)" },
    { MrColumn, "mr", u"MR (Minimal Ratio)" },
    { RefFreqColumn, "ref", u"Frequency in the reference text" },
    { SubFreqColumn, "sub", u"Frequency in the subtext" },
    { LowerLimitColumn, "lcl", u"Lower confidence limit" },
    { UpperLimitColumn, "ucl", u"Upper confidence limit" },
} };

/// What the sort box shows while no key is chosen (key -1, which sorts by MR).
inline constexpr std::u16string_view kNoSortKeyText = u"Sort according to:";

/// The key of a command-line name; nothing for another text.
constexpr std::optional<Column> sortKeyOfName(std::string_view text)
{
    for (const SortKeyName& entry : kSortKeys) {
        if (entry.commandName == text)
            return entry.column;
    }
    return std::nullopt;
}

/// The display text of a key 0 to 5; empty for another.
constexpr std::u16string_view sortKeyText(int key)
{
    if (key < 0 || key >= ColumnCount)
        return {};
    return kSortKeys[static_cast<size_t>(key)].displayText;
}

} // namespace orvalis
