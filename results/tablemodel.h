// The table the Output window shows: a header row and six texts per results row.
#pragma once

#include <cstddef>
#include <string>

#include "columns.h"
#include "resultslist.h"

namespace orvalis {

/// Rebuilt whole from the results list and its totals; between rebuilds it keeps what it showed.
class TableModel
{
public:
    /// Row count including the header row (2 in the design state).
    size_t rowCount() const;
    /// The text of a cell; row 0 is the header row.
    std::u16string cell(size_t row, int column) const;
    /// True until the first rebuild: two rows of six empty cells.
    bool isDesignState() const;

    /// Rebuilds the table from the results (VyplnTabulku).
    void VyplnTabulku(const Results& results, char16_t decimalSeparator);

private:
    // ... implementation detail, filled in by results/tablemodel.cpp
};

} // namespace orvalis
