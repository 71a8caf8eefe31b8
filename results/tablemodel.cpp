#include "tablemodel.h"

#include <algorithm>
#include <utility>

#include "analysis/numformat.h"

namespace orvalis {

size_t TableModel::rowCount() const
{
    return built_ ? records_.size() + 1 : 2;
}

bool TableModel::isDesignState() const
{
    return !built_;
}

std::u16string TableModel::cell(size_t row, int column) const
{
    if (!built_ || row >= rowCount() || column < 0 || column >= ColumnCount)
        return {};
    if (row == 0) {
        switch (column) {
        case TypeColumn:
            return u"Type";
        case MrColumn:
            return u"MR (Minimal Ratio)";
        case RefFreqColumn:
            return u"Freq. in the ref. text (out of " + formatCount(D_) + u" tokens)";
        case SubFreqColumn:
            return u"Freq. in the subtext (out of " + formatCount(Subd_) + u" tokens)";
        case LowerLimitColumn:
            return u"Lower confidence limit";
        default:
            return u"Upper confidence limit";
        }
    }
    const TDatova& data = records_[row - 1];
    switch (column) {
    case TypeColumn:
        return std::u16string(shownText(row - 1));
    case MrColumn:
        return formatGeneral(data.LPR, decimalSeparator_);
    case RefFreqColumn:
        return formatGeneral(static_cast<double>(data.F), decimalSeparator_);
    case SubFreqColumn:
        return formatGeneral(static_cast<double>(data.FSub), decimalSeparator_);
    case LowerLimitColumn:
        return formatGeneral(static_cast<double>(data.LCL), decimalSeparator_);
    default:
        return formatGeneral(static_cast<double>(data.UCL), decimalSeparator_);
    }
}

std::u16string_view TableModel::shownText(size_t row) const
{
    const size_t begin = row == 0 ? 0 : textEnds_[row - 1];
    return std::u16string_view(texts_).substr(begin, textEnds_[row] - begin);
}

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

std::vector<size_t> TableModel::longestTypes(size_t count) const
{
    // A small heap of the longest so far, its shortest on top: one pass, no copy of the texts.
    using Entry = std::pair<size_t, size_t>; // length, table row
    std::vector<Entry> heap;
    heap.reserve(count + 1);
    const auto longer = [](const Entry& a, const Entry& b) { return a.first > b.first; };
    size_t begin = 0;
    for (size_t i = 0; built_ && count > 0 && i < textEnds_.size(); ++i) {
        const Entry entry { textEnds_[i] - begin, i + 1 };
        begin = textEnds_[i];
        if (heap.size() == count && entry.first <= heap.front().first)
            continue;
        heap.push_back(entry);
        std::push_heap(heap.begin(), heap.end(), longer);
        if (heap.size() > count) {
            std::pop_heap(heap.begin(), heap.end(), longer);
            heap.pop_back();
        }
    }
    std::sort_heap(heap.begin(), heap.end(), longer);
    std::vector<size_t> rows;
    rows.reserve(heap.size());
    for (const Entry& entry : heap)
        rows.push_back(entry.second);
    return rows;
}

void TableModel::VyplnTabulku(const Results& results, char16_t decimalSeparator)
{
    const auto& rows = results.Data.rows();
    size_t characters = 0;
    for (const auto& r : rows)
        characters += r.text.size();
    // Fresh buffers, so a table that shrinks gives its old room back.
    std::u16string texts;
    texts.reserve(characters);
    std::vector<size_t> textEnds;
    textEnds.reserve(rows.size());
    std::vector<TDatova> records;
    records.reserve(rows.size());
    for (const auto& r : rows) {
        texts += r.text;
        textEnds.push_back(texts.size());
        records.push_back(r.data);
    }
    texts_ = std::move(texts);
    textEnds_ = std::move(textEnds);
    records_ = std::move(records);
    D_ = results.D;
    Subd_ = results.Subd;
    significance_ = results.significance;
    decimalSeparator_ = decimalSeparator;
    built_ = true;
}

} // namespace orvalis
