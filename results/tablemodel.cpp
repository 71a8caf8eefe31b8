/*
 * Serves the results as a grid of text cells: row 0 holds the column headings and row r the result
 * at index r - 1. `VyplnTabulku` takes a snapshot of the rows in the list's current order, and the
 * cell, line and width queries read that snapshot. Sorting the list afterwards changes nothing
 * here until the next fill. Until the first fill the grid has two rows of empty cells.
 */
#include "results/tablemodel.h"

#include <algorithm>
#include <utility>

#include "analysis/text/numformat.h"

namespace orvalis {

size_t TableModel::rowCount() const
{
    return built_ ? rows_.size() + 1 : 2;
}

namespace {

// Any column number without a case gets the last heading, so callers keep `column` within 0 to
// `ColumnCount - 1`.
std::u16string headerCell(int column, Count D, Count Subd)
{
    switch (column) {
    case TypeColumn:
        return u"Type";
    case MrColumn:
        return u"MR (Minimal Ratio)";
    case RefFreqColumn:
        return u"Freq. in the ref. text (out of " + formatCount(D) + u" tokens)";
    case SubFreqColumn:
        return u"Freq. in the subtext (out of " + formatCount(Subd) + u" tokens)";
    case LowerLimitColumn:
        return u"Lower confidence limit";
    default:
        return u"Upper confidence limit";
    }
}

} // namespace

std::u16string TableModel::headerLine(Count D, Count Subd)
{
    std::u16string text;
    for (int column = 0; column < ColumnCount; ++column) {
        if (column > 0)
            text += u'\t';
        text += headerCell(column, D, Subd);
    }
    return text;
}

bool TableModel::isDesignState() const
{
    return !built_;
}

std::u16string TableModel::cell(size_t row, int column) const
{
    // With 3 results `rowCount()` is 4, so row 3 passes and reads `rows_[2]`.
    if (!built_ || row >= rowCount() || column < 0 || column >= ColumnCount)
        return {};
    if (row == 0)
        return headerCell(column, D_, Subd_);
    const TDatova& data = rows_[row - 1].data;
    switch (column) {
    case TypeColumn:
        return std::u16string(shownText(row - 1));
    case MrColumn:
        return formatGeneral(data.LPR, decimalSeparator_);
    // Counts as their digits: what the general format writes below 10^15, and exact above.
    case RefFreqColumn:
        return formatCount(data.F);
    case SubFreqColumn:
        return formatCount(data.FSub);
    case LowerLimitColumn:
        return formatCount(data.LCL);
    default:
        return formatCount(data.UCL);
    }
}

// `row` counts results from 0, without the heading row, and is not checked. The view points into
// the arenas held by `texts_`, so don't keep it past the next fill.
std::u16string_view TableModel::shownText(size_t row) const
{
    return ResultsList::textOf(rows_[row]);
}

// A row out of range still gives the tabs, with nothing between them.
std::u16string TableModel::line(size_t row) const
{
    std::u16string text;
    for (int column = 0; column < ColumnCount; ++column) {
        if (column > 0)
            text += u'\t';
        text += cell(row, column);
    }
    return text;
}

Count TableModel::largestCount(int column) const
{
    Count TDatova::*field = nullptr;
    switch (column) {
    case RefFreqColumn:
        field = &TDatova::F;
        break;
    case SubFreqColumn:
        field = &TDatova::FSub;
        break;
    case LowerLimitColumn:
        field = &TDatova::LCL;
        break;
    case UpperLimitColumn:
        field = &TDatova::UCL;
        break;
    default:
        return 0;
    }
    // Starting from 0 makes an empty table give 0.
    Count largest = 0;
    for (const ResultsList::Row& row : rows_)
        largest = std::max(largest, row.data.*field);
    return largest;
}

std::vector<size_t> TableModel::longestTypes(size_t count) const
{
    // A small heap of the longest so far, its shortest on top: one pass, no copy of the texts.
    using Entry = std::pair<size_t, size_t>; // length, table row
    std::vector<Entry> heap;
    heap.reserve(count + 1);
    const auto longer = [](const Entry& a, const Entry& b) { return a.first > b.first; };
    // A `count` of 0 must not enter the loop, as `front()` would then read an empty heap.
    for (size_t i = 0; built_ && count > 0 && i < rows_.size(); ++i) {
        const Entry entry { rows_[i].textLength, i + 1 };
        // With `count` 2 and lengths 3, 5, 4, the 4 beats the top 3 and replaces it, giving table
        // rows 2 and 3. A length equal to the top is skipped.
        if (heap.size() == count && entry.first <= heap.front().first)
            continue;
        heap.push_back(entry);
        std::push_heap(heap.begin(), heap.end(), longer);
        if (heap.size() > count) {
            std::pop_heap(heap.begin(), heap.end(), longer);
            heap.pop_back();
        }
    }
    // Under `longer`, sorted order means longest first.
    std::sort_heap(heap.begin(), heap.end(), longer);
    std::vector<size_t> rows;
    rows.reserve(heap.size());
    for (const Entry& entry : heap)
        rows.push_back(entry.second);
    return rows;
}

void TableModel::VyplnTabulku(const Results& results, char16_t decimalSeparator)
{
    // Fresh buffers, so a table that shrinks gives its old room back.
    texts_ = results.Data.keepTexts();
    // `copyRows` appends, so rows left from an earlier fill would stay in front of the new ones.
    rows_ = decltype(rows_)();
    results.Data.copyRows(rows_);
    D_ = results.D;
    Subd_ = results.Subd;
    significance_ = results.significance;
    textColumns_ = results.texts;
    decimalSeparator_ = decimalSeparator;
    // Set last, so a first fill that throws while copying leaves the table in its design state.
    built_ = true;
}

} // namespace orvalis
