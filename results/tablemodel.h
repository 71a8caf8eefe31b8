// The table the Output window shows: a header row and six texts per results row.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "results/columns.h"
#include "results/resultslist.h"

namespace orvalis {

/// Rebuilt whole from the results list and its totals; between rebuilds it keeps what it showed.
class TableModel
{
public:
    /// Row count including the header row (2 in the design state).
    size_t rowCount() const;
    /// The text of a cell; row 0 is the header row.
    std::u16string cell(size_t row, int column) const;
    /// The six cells of a row joined by tabs, as the results file writes the row.
    std::u16string line(size_t row) const;
    /// The header row's cells joined by tabs, for these totals.
    static std::u16string headerLine(Count D, Count Subd);
    /// The table rows (1 and up) of the `count` longest word types, by code units, longest first.
    std::vector<size_t> longestTypes(size_t count) const;
    /// The largest count of a count column (`RefFreqColumn` to `UpperLimitColumn`) among the rows; 0 for
    /// any other column and for a table without rows.
    Count largestCount(int column) const;
    /// True until the first rebuild: two rows of six empty cells.
    bool isDesignState() const;

    /// The rows as the last rebuild saw them, in the table's order (none before the first rebuild).
    size_t shownRows() const { return rows_.size(); }
    std::u16string_view shownText(size_t row) const;
    const TDatova& shownRecord(size_t row) const { return rows_[row].data; }
    /// The copies of the rows themselves, in the table's order.
    std::span<const ResultsList::Row> shownRowCopies() const { return rows_; }
    /// The number the row was appended under in the results list (see ResultsList::rowId).
    uint32_t shownRowId(size_t row) const { return rows_[row].id; }
    /// The text measures of the rows, by that number; none when the texts were not counted.
    const std::shared_ptr<const TextColumns>& shownTexts() const { return textColumns_; }
    Count shownD() const { return D_; }
    Count shownSubd() const { return Subd_; }
    const Significance& shownSignificance() const { return significance_; }
    char16_t shownDecimalSeparator() const { return decimalSeparator_; }

    /// Rebuilds the table from the results (VyplnTabulku).
    void VyplnTabulku(const Results& results, char16_t decimalSeparator);

private:
    // What the last rebuild saw; the cell texts are made from it when asked, so a large list is not
    // held a second time as six texts per row. The rows are copied as the results list holds them, and
    // their texts (which never change) kept alive with them.
    bool built_ = false;
    ResultsList::TextKeeper texts_;
    std::vector<ResultsList::Row, LargeAllocator<ResultsList::Row>> rows_;
    Count D_ = 0;
    Count Subd_ = 0;
    Significance significance_;
    std::shared_ptr<const TextColumns> textColumns_;
    char16_t decimalSeparator_ = u'.';
};

} // namespace orvalis
