#pragma once

namespace orvalis {

/// The six columns of the results table; also the sort keys 0 to 5 and the fields of a results file row.
enum Column : int {
    TypeColumn = 0,
    MrColumn = 1,
    RefFreqColumn = 2,
    SubFreqColumn = 3,
    LowerLimitColumn = 4,
    UpperLimitColumn = 5,
    ColumnCount = 6,
};

} // namespace orvalis
