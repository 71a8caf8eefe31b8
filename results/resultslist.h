// The results list of the Output window, with its totals.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "analysis/largememory.h"

namespace orvalis {

/// The values of one results row. A new record has all fields zero.
struct TDatova
{
    double LPR = 0; // MR (Minimal Ratio)
    uint32_t F = 0; // frequency in the reference corpus outside the explored text
    uint32_t FSub = 0; // frequency in the explored text (the subtext)
    uint32_t LCL = 0; // lower confidence limit
    uint32_t UCL = 0; // upper confidence limit
};

/// Ordered rows of a word type and its record. Rows are appended at the end; only the sort reorders them.
/// The texts lie end to end in one buffer, not in a heap block each; a row holds where its text lies.
/// Each row keeps the number it was appended under (`rowId`) wherever the sort moves it, and the list a
/// stamp that changes whenever rows or their texts do (`textStamp`), so that what is made of the texts
/// once (the collation keys of the sort by word type) serves until they change.
class ResultsList
{
public:
    struct Row
    {
        TDatova data;
        uint64_t textBegin = 0; // where the text begins in the list's buffer of texts
        uint32_t textLength = 0; // its code units
    };

    size_t count() const { return rows_.size(); }
    /// Appends a row and returns its index.
    size_t append(std::u16string_view text, const TDatova& data)
    {
        rows_.push_back(Row { data, texts_.size(), static_cast<uint32_t>(text.size()) });
        texts_.append(text);
        ids_.push_back(static_cast<uint32_t>(ids_.size()));
        touch();
        return rows_.size() - 1;
    }
    /// Gives the row a new text; the old one's room in the buffer is not reused.
    void setText(size_t row, std::u16string_view text)
    {
        rows_[row].textBegin = texts_.size();
        rows_[row].textLength = static_cast<uint32_t>(text.size());
        texts_.append(text);
        touch();
    }
    /// The row's text; valid until the next row is appended or text set.
    std::u16string_view text(size_t row) const { return textOf(rows_[row]); }
    std::u16string_view textOf(const Row& row) const
    {
        return std::u16string_view(texts_).substr(row.textBegin, row.textLength);
    }
    TDatova& record(size_t row) { return rows_[row].data; }
    const TDatova& record(size_t row) const { return rows_[row].data; }
    void clear()
    {
        rows_.clear();
        rows_.shrink_to_fit();
        texts_.clear();
        texts_.shrink_to_fit();
        ids_.clear();
        ids_.shrink_to_fit();
        touch();
    }
    void exchange(size_t a, size_t b)
    {
        std::swap(rows_[a], rows_[b]);
        std::swap(ids_[a], ids_[b]);
    }
    /// Room for `n` rows whose texts have `units` code units in all.
    void reserve(size_t n, size_t units = 0)
    {
        rows_.reserve(n);
        ids_.reserve(n);
        texts_.reserve(units);
    }

    /// Puts the rows in a new order: the row now at `from[i]` goes to i (`from` is a permutation of the
    /// row indices). The rows are gathered into new arrays, which then replace the old ones: each row
    /// is read once, and the reads do not wait on one another as following the permutation's cycles
    /// would. No text is copied.
    void reorder(std::span<const uint32_t> from)
    {
        decltype(rows_) rows;
        rows.reserve(from.size());
        for (const uint32_t row : from)
            rows.push_back(rows_[row]);
        decltype(ids_) ids;
        ids.reserve(from.size());
        for (const uint32_t row : from)
            ids.push_back(ids_[row]);
        rows_ = std::move(rows);
        ids_ = std::move(ids);
    }

    /// All texts end to end, as the rows' `textBegin` and `textLength` find them.
    std::u16string_view texts() const { return texts_; }
    const std::vector<Row, LargeAllocator<Row>>& rows() const { return rows_; }

    /// The number the row now at `row` was appended under: 0 for the first row appended, and so on.
    uint32_t rowId(size_t row) const { return ids_[row]; }
    /// Changes whenever a row is appended, a text set or the list emptied; a copy of the list has its
    /// original's stamp. No two lists that differ in their texts share a stamp.
    uint64_t textStamp() const { return stamp_; }

private:
    void touch() { stamp_ = nextStamp(); }
    static uint64_t nextStamp()
    {
        static std::atomic<uint64_t> stamps { 0 };
        return stamps.fetch_add(1, std::memory_order_relaxed) + 1;
    }

    std::vector<Row, LargeAllocator<Row>> rows_;
    std::basic_string<char16_t, std::char_traits<char16_t>, LargeAllocator<char16_t>> texts_; // end to end
    std::vector<uint32_t, LargeAllocator<uint32_t>> ids_; // by row: the number it was appended under
    uint64_t stamp_ = 0;
};

/// The correction for multiple comparisons that the limits were computed with.
enum class Correction : int {
    None = 0,
    Bonferroni = 1,
    Sidak = 2,
};

/// The tail probability the limits of the rows were computed at. All zero (None, no level) when the
/// rows did not come from the statistics (a loaded results file).
struct Significance
{
    double level = 0; // the confidence level in percent, as used
    Correction correction = Correction::None;
    uint64_t comparisons = 0; // m: word types of the reference frequency list as the statistics used it
    double alpha = 0; // the tail probability of the limits, after the correction
};

/// The results list with the totals shown in the table headers.
struct Results
{
    ResultsList Data;
    uint32_t D = 0; // tokens of the reference frequency list, explored text included
    uint32_t Subd = 0; // tokens of the explored text
    Significance significance; // set by the statistics beside the totals
};

} // namespace orvalis
