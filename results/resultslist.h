// The results list of the Output window, with its totals.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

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
/// Each row keeps the number it was appended under (`rowId`) wherever the sort moves it, and the list a
/// stamp that changes whenever rows or their texts do (`textStamp`), so that what is made of the texts
/// once (the collation keys of the sort by word type) serves until they change.
class ResultsList
{
public:
    struct Row
    {
        std::u16string text;
        TDatova data;
    };

    size_t count() const { return rows_.size(); }
    /// Appends a row and returns its index.
    size_t append(std::u16string text, const TDatova& data)
    {
        rows_.push_back(Row { std::move(text), data });
        ids_.push_back(static_cast<uint32_t>(ids_.size()));
        touch();
        return rows_.size() - 1;
    }
    void setText(size_t row, std::u16string text)
    {
        rows_[row].text = std::move(text);
        touch();
    }
    const std::u16string& text(size_t row) const { return rows_[row].text; }
    TDatova& record(size_t row) { return rows_[row].data; }
    const TDatova& record(size_t row) const { return rows_[row].data; }
    void clear()
    {
        rows_.clear();
        rows_.shrink_to_fit();
        ids_.clear();
        ids_.shrink_to_fit();
        touch();
    }
    void exchange(size_t a, size_t b)
    {
        std::swap(rows_[a], rows_[b]);
        std::swap(ids_[a], ids_[b]);
    }
    void reserve(size_t n)
    {
        rows_.reserve(n);
        ids_.reserve(n);
    }

    /// Puts the rows in a new order: the row now at `from[i]` goes to i (`from` is a permutation of the
    /// row indices). Each row moves once; no row is copied.
    void reorder(std::vector<uint32_t> from)
    {
        for (size_t start = 0; start < from.size(); ++start) {
            if (from[start] == start || from[start] == kPlaced)
                continue;
            // Follow the cycle through `start`: each place takes the row it is given, once.
            Row row = std::move(rows_[start]);
            const uint32_t id = ids_[start];
            size_t at = start;
            while (from[at] != start) {
                const size_t next = from[at];
                rows_[at] = std::move(rows_[next]);
                ids_[at] = ids_[next];
                from[at] = kPlaced;
                at = next;
            }
            rows_[at] = std::move(row);
            ids_[at] = id;
            from[at] = kPlaced;
        }
    }

    const std::vector<Row>& rows() const { return rows_; }

    /// The number the row now at `row` was appended under: 0 for the first row appended, and so on.
    uint32_t rowId(size_t row) const { return ids_[row]; }
    /// Changes whenever a row is appended, a text set or the list emptied; a copy of the list has its
    /// original's stamp. No two lists that differ in their texts share a stamp.
    uint64_t textStamp() const { return stamp_; }

private:
    static constexpr uint32_t kPlaced = UINT32_MAX;

    void touch() { stamp_ = nextStamp(); }
    static uint64_t nextStamp()
    {
        static std::atomic<uint64_t> stamps { 0 };
        return stamps.fetch_add(1, std::memory_order_relaxed) + 1;
    }

    std::vector<Row> rows_;
    std::vector<uint32_t> ids_; // by row: the number it was appended under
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
