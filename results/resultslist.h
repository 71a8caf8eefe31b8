// The results list of the Output window, with its totals.
#pragma once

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
        return rows_.size() - 1;
    }
    void setText(size_t row, std::u16string text) { rows_[row].text = std::move(text); }
    const std::u16string& text(size_t row) const { return rows_[row].text; }
    TDatova& record(size_t row) { return rows_[row].data; }
    const TDatova& record(size_t row) const { return rows_[row].data; }
    void clear()
    {
        rows_.clear();
        rows_.shrink_to_fit();
    }
    void exchange(size_t a, size_t b) { std::swap(rows_[a], rows_[b]); }
    void reserve(size_t n) { rows_.reserve(n); }

    const std::vector<Row>& rows() const { return rows_; }

private:
    std::vector<Row> rows_;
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
