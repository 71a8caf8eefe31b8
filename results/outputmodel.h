// The Output window apart from its widgets: the results list, its table, sorting, Save and Load.
#pragma once

#include <filesystem>
#include <memory>

#include "results/collation.h"
#include "results/filters.h"
#include "results/resultslist.h"
#include "results/sorting.h"
#include "results/tablemodel.h"

namespace orvalis {

class OutputModel
{
public:
    OutputModel(TextCollator collator, char16_t decimalSeparator);

    /// The results list; null until first needed.
    std::unique_ptr<Results>& Data() { return data_; }
    const TableModel& table() const { return table_; }

    /// Creates the results list empty when it does not exist; true if it was created now.
    bool ensureData();

    /// Sorts the results list by `PodleCeho` (-1, 0 to 5) in direction `descending`, then rebuilds the table.
    void SeradData(int PodleCeho, bool descending);

    /// Rebuilds the table from the results list as it stands, without sorting it (the filters changed).
    void rebuildTable();
    /// Sorts the results list by extra column `extra` (extracolumns.h), then rebuilds the table.
    void sortByExtra(int extra, bool descending);
    /// Gives the rows these text measures (counted after the run), then rebuilds the table.
    void setTexts(std::shared_ptr<const TextColumns> texts);

    /// Save, once the user has chosen the file.
    void save(const std::filesystem::path& file) const;
    /// SeradData then Save, for a front end that shows no table: the same file, without building the
    /// table (which stays as it was).
    void sortAndSave(int PodleCeho, bool descending, const std::filesystem::path& file);

    /// Load step 1: empties the results list (before the dialog is shown).
    void clearForLoad();
    /// Load, once the user has chosen the file: reads it, then SeradData(PodleCeho, descending).
    /// On failure throws, leaving the list as far as read and the table unchanged.
    void load(const std::filesystem::path& file, int PodleCeho, bool descending);

    /// The rows the table shows (and Save writes) from the next rebuild on: all, or those the filters
    /// keep. The results list itself keeps every row.
    void setFilters(RowFilters filters) { filters_ = std::move(filters); }
    const RowFilters& filters() const { return filters_; }
    /// The rows the table shows, in its order, with the totals: the results list, or the rows the
    /// filters kept at the last rebuild. Null while there is no results list.
    const Results* shown() const { return filters_.active() && data_ ? &filtered_ : data_.get(); }

    /// Releases the results list (the main window closing).
    void release() { data_.reset(); }

private:
    /// Moves the rows of the list to the places of its order after a sort.
    void putRowsInOrder();

    TextCollator collator_;
    TextSortKeys sortKeys_; // of the results list, kept between sorts by word type
    char16_t decimalSeparator_;
    std::unique_ptr<Results> data_;
    TableModel table_;
    RowFilters filters_;
    Results filtered_; // the rows the filters kept at the last rebuild
};

} // namespace orvalis
