#include "results/outputmodel.h"

#include <utility>

#include "results/extracolumns.h"
#include "results/resultsfile.h"
#include "results/sorting.h"

namespace orvalis {

namespace {

// Totals and rows as they are before any results list exists.
const Results noResults {};

} // namespace

OutputModel::OutputModel(TextCollator collator, char16_t decimalSeparator)
    : collator_(std::move(collator))
    , decimalSeparator_(decimalSeparator)
{
}

bool OutputModel::ensureData()
{
    if (data_)
        return false;
    data_ = std::make_unique<Results>();
    return true;
}

void OutputModel::SeradData(int PodleCeho, bool descending)
{
    if (data_)
        sortResults(data_->Data, PodleCeho, descending, collator_, &sortKeys_);
    rebuildTable();
    putRowsInOrder();
}

void OutputModel::putRowsInOrder()
{
    // The filters and the find box go through the rows in order, again and again. A table of all the
    // rows has just gathered copies of them in that order.
    if (!data_)
        return;
    if (filters_.active())
        data_->Data.putRowsInOrder();
    else
        data_->Data.putRowsInOrder(table_.shownRowCopies());
}

void OutputModel::rebuildTable()
{
    const Results& all = data_ ? *data_ : noResults;
    if (filters_.active()) {
        filtered_ = filteredResults(all, filters_);
        table_.VyplnTabulku(filtered_, decimalSeparator_);
    } else {
        filtered_ = Results();
        table_.VyplnTabulku(all, decimalSeparator_);
    }
}

void OutputModel::save(const std::filesystem::path& file) const
{
    saveResultsFile(file, data_ ? *data_ : noResults, table_);
}

void OutputModel::sortAndSave(int PodleCeho, bool descending, const std::filesystem::path& file)
{
    // The rows stay where they are: Save reads them once, in order.
    if (data_)
        sortResults(data_->Data, PodleCeho, descending, collator_, &sortKeys_);
    const Results& all = data_ ? *data_ : noResults;
    if (filters_.active())
        saveResultsList(file, filteredResults(all, filters_), decimalSeparator_);
    else
        saveResultsList(file, all, decimalSeparator_);
}

void OutputModel::sortByExtra(int extra, bool descending)
{
    if (!data_)
        return;
    sortByExtraColumn(*data_, extra, descending);
    rebuildTable();
    putRowsInOrder();
}

void OutputModel::setTexts(std::shared_ptr<const TextColumns> texts)
{
    if (!data_)
        return;
    data_->texts = std::move(texts);
    rebuildTable();
}

void OutputModel::clearForLoad()
{
    if (data_)
        data_->Data.clear();
}

void OutputModel::load(const std::filesystem::path& file, int PodleCeho, bool descending)
{
    ensureData();
    // Normally already empty (clearForLoad ran before the dialog); rows never mix with old ones.
    data_->Data.clear();
    data_->significance = {}; // a results file does not say how its limits were computed
    data_->texts.reset(); // nor anything of texts
    loadResultsFile(file, *data_, decimalSeparator_);
    SeradData(PodleCeho, descending);
}

} // namespace orvalis
