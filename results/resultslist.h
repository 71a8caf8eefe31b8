// The results list of the Output window, with its totals.
#pragma once

#include <algorithm>
#include <atomic>
#include <compare>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <limits>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "analysis/base/count.h"
#include "analysis/memory/largememory.h"
#include "analysis/memory/textarena.h"

namespace orvalis {

/// The values of one results row. A new record has all fields zero.
struct TDatova
{
    double LPR = 0; // MR (Minimal Ratio)
    Count F = 0; // frequency in the reference corpus outside the explored text
    Count FSub = 0; // frequency in the explored text (the subtext)
    Count LCL = 0; // lower confidence limit
    Count UCL = 0; // upper confidence limit
};

/// Ordered rows of a word type and its record. Rows are appended at the end; only the sort reorders them.
/// The rows are kept apart from their order: the list holds, for each place, where the row at that
/// place is kept (its slot), so that a sort moves four bytes a row, never the rows. Readers that go
/// through many rows in order, again and again (the Output window's filters and find box), are quicker
/// with the rows kept in their order: `putRowsInOrder` moves them there once.
/// A row points at its text instead of holding a copy: texts appended one by one are stored in the
/// list's own arena, and a whole stretch of rows may point into an arena made elsewhere (the reference
/// frequency list's), which the list then keeps alive. Texts, once stored, never change or move, so
/// that copies of the list and of its rows share them (`keepTexts`). Each row keeps the number it was
/// appended under (`rowId`) wherever the sort moves it, and the list a stamp that changes whenever rows
/// or their texts do (`textStamp`), so that what is made of the texts once (the collation keys of the
/// sort by word type) serves until they change.
class ResultsList
{
public:
    struct Row
    {
        TDatova data;
        const char16_t* text = nullptr; // the word type's code units, kept alive by the list
        uint32_t textLength = 0; // its code units
        uint32_t id = 0; // the number the row was appended under
    };
    /// What keeps the texts of a list's rows alive: a copy of the rows stays valid while it is held.
    using TextKeeper = std::vector<std::shared_ptr<const TextArena>>;
    /// The slots of the rows, for each place of the list's order.
    using Order = std::vector<uint32_t, LargeAllocator<uint32_t>>;

    /// The rows in the list's order, as a random-access range.
    class Rows
    {
    public:
        class iterator
        {
        public:
            using iterator_category = std::random_access_iterator_tag;
            using value_type = Row;
            using difference_type = std::ptrdiff_t;
            using pointer = const Row*;
            using reference = const Row&;

            iterator() = default;
            iterator(const Row* rows, const uint32_t* at)
                : rows_(rows)
                , at_(at)
            {
            }
            reference operator*() const { return rows_[*at_]; }
            pointer operator->() const { return rows_ + *at_; }
            reference operator[](difference_type n) const { return rows_[at_[n]]; }
            iterator& operator++()
            {
                ++at_;
                return *this;
            }
            iterator operator++(int) { return iterator(rows_, at_++); }
            iterator& operator--()
            {
                --at_;
                return *this;
            }
            iterator operator--(int) { return iterator(rows_, at_--); }
            iterator& operator+=(difference_type n)
            {
                at_ += n;
                return *this;
            }
            iterator& operator-=(difference_type n)
            {
                at_ -= n;
                return *this;
            }
            friend iterator operator+(iterator i, difference_type n) { return i += n; }
            friend iterator operator+(difference_type n, iterator i) { return i += n; }
            friend iterator operator-(iterator i, difference_type n) { return i -= n; }
            friend difference_type operator-(const iterator& a, const iterator& b) { return a.at_ - b.at_; }
            friend bool operator==(const iterator& a, const iterator& b) { return a.at_ == b.at_; }
            friend auto operator<=>(const iterator& a, const iterator& b) { return a.at_ <=> b.at_; }

        private:
            const Row* rows_ = nullptr;
            const uint32_t* at_ = nullptr;
        };

        Rows(const Row* rows, const uint32_t* order, size_t size)
            : rows_(rows)
            , order_(order)
            , size_(size)
        {
        }
        size_t size() const { return size_; }
        bool empty() const { return size_ == 0; }
        const Row& operator[](size_t i) const { return rows_[order_[i]]; }
        iterator begin() const { return iterator(rows_, order_); }
        iterator end() const { return iterator(rows_, order_ + size_); }

    private:
        const Row* rows_;
        const uint32_t* order_;
        size_t size_;
    };

    size_t count() const { return rows_.size(); }
    /// Appends a row and returns its index.
    size_t append(std::u16string_view text, const TDatova& data)
    {
        const std::u16string_view stored = ownTexts().store(text);
        const auto id = static_cast<uint32_t>(rows_.size());
        rows_.push_back(Row { data, stored.data(), static_cast<uint32_t>(text.size()), id });
        try {
            order_.push_back(id);
        } catch (...) {
            rows_.pop_back(); // both grow, or neither
            throw;
        }
        units_ += text.size();
        touch();
        return rows_.size() - 1;
    }
    /// Appends `n` rows numbered in order, all zero and without text, for the caller to fill in any
    /// order: their records, and their texts from `texts`, which the list keeps alive from now on (none
    /// when empty). `units`: the code units of the texts the new rows will point at. The new rows take
    /// the last `n` places of the list's order, the first of them at `count()` before the call.
    Row* appendRows(size_t n, std::shared_ptr<const TextArena> texts, size_t units)
    {
        const size_t first = rows_.size();
        rows_.resize(first + n);
        try {
            order_.resize(first + n);
        } catch (...) {
            rows_.resize(first); // both grow, or neither
            throw;
        }
        for (size_t i = first; i < rows_.size(); ++i) {
            rows_[i].id = static_cast<uint32_t>(i);
            order_[i] = static_cast<uint32_t>(i);
        }
        if (texts)
            kept_.push_back(std::move(texts));
        units_ += units;
        touch();
        return rows_.data() + first;
    }
    /// Stores texts in the list's own arena, for rows of `appendRows` to point at.
    std::u16string_view storeText(std::u16string_view text) { return ownTexts().store(text); }
    /// Makes room in the list's own arena for texts of `units` code units in all.
    void reserveTexts(size_t units) { ownTexts().reserve(units); }
    /// Gives the row a new text; the old one's room is not reused.
    void setText(size_t row, std::u16string_view text)
    {
        const std::u16string_view stored = ownTexts().store(text);
        Row& r = rows_[order_[row]];
        units_ += text.size();
        units_ -= r.textLength;
        r.text = stored.data();
        r.textLength = static_cast<uint32_t>(text.size());
        touch();
    }
    /// The row's text; valid while the list (or a keeper of its texts) lives.
    std::u16string_view text(size_t row) const { return textOf(rows_[order_[row]]); }
    static std::u16string_view textOf(const Row& row) { return { row.text, row.textLength }; }
    TDatova& record(size_t row) { return rows_[order_[row]].data; }
    const TDatova& record(size_t row) const { return rows_[order_[row]].data; }
    /// Starts reading the row at `row` from memory, for a reader that will soon get to it.
    void prefetch(size_t row) const { __builtin_prefetch(rows_.data() + order_[row]); }
    /// Starts reading the text of the row at `row`, which has been fetched.
    void prefetchText(size_t row) const { __builtin_prefetch(rows_[order_[row]].text); }
    /// Calls `visit(row)` for each row in the list's order, each fetched from memory a little ahead.
    template <class Visit> void forEachRow(Visit&& visit) const
    {
        const size_t n = rows_.size();
        constexpr size_t kAhead = 16; // rows whose reads are under way at once
        for (size_t i = 0; i < n; ++i) {
            if (i + kAhead < n)
                prefetch(i + kAhead);
            visit(rows_[order_[i]]);
        }
    }
    /// Appends copies of the rows, in the list's order, to `to`.
    void copyRows(std::vector<Row, LargeAllocator<Row>>& to) const
    {
        to.reserve(to.size() + rows_.size());
        forEachRow([&to](const Row& row) { to.push_back(row); });
    }
    void clear()
    {
        rows_.clear();
        rows_.shrink_to_fit();
        order_.clear();
        order_.shrink_to_fit();
        own_.reset();
        kept_.clear();
        kept_.shrink_to_fit();
        units_ = 0;
        touch();
    }
    void exchange(size_t a, size_t b) { std::swap(order_[a], order_[b]); }
    /// Room for `n` rows whose texts have `units` code units in all.
    void reserve(size_t n, size_t units = 0)
    {
        rows_.reserve(rows_.size() + n);
        order_.reserve(order_.size() + n);
        if (units > 0)
            ownTexts().reserve(units);
    }

    /// Puts the rows in a new order: the row now at `from[i]` goes to i (`from` is a permutation of the
    /// row indices). Only the order moves; the rows and their texts stay where they are.
    void reorder(std::span<const uint32_t> from)
    {
        Order order(from.size());
        for (size_t i = 0; i < from.size(); ++i)
            order[i] = order_[from[i]];
        order_ = std::move(order);
    }
    /// Where the row at `row` is kept: its slot, from 0 to `count() - 1`, which only `putRowsInOrder`
    /// changes.
    uint32_t slot(size_t row) const { return order_[row]; }
    /// Puts the rows in `order`: the row kept in slot `order[i]` goes to i (`order` is a
    /// permutation of 0 to `count() - 1`).
    void setOrder(Order&& order) { order_ = std::move(order); }
    /// Takes the list's order out for the caller to rearrange and give back by `setOrder`; until then the
    /// list must not be used.
    Order takeOrder() { return std::move(order_); }
    /// Moves the rows to the slots of their places, so that the row at i is kept in slot i and readers
    /// in order read the rows one after the other. The rows are gathered part by part: each pass copies
    /// some of the words of every row, in the new order, into an array of its own and then writes them
    /// back in place. The reads of a pass do not wait on one another, as following the permutation's
    /// cycles would, and the rows are never held twice: a pass holds four of a row's seven words. No
    /// text is copied.
    void putRowsInOrder()
    {
        static_assert(sizeof(Row) % sizeof(uint64_t) == 0 && std::is_trivially_copyable_v<Row>);
        constexpr size_t kWords = sizeof(Row) / sizeof(uint64_t);
        constexpr size_t kSplit = (kWords + 1) / 2;
        bool inOrder = true;
        for (size_t i = 0; i < order_.size() && inOrder; ++i)
            inOrder = order_[i] == i;
        if (inOrder)
            return;
        {
            // Uninitialised: every word is written before it is read.
            const std::unique_ptr<uint64_t[], LargeDeleter> part(
                static_cast<uint64_t*>(allocateLarge(rows_.size() * kSplit * sizeof(uint64_t))));
            gatherWords<0, kSplit>(part.get());
            gatherWords<kSplit, kWords - kSplit>(part.get());
        }
        for (size_t i = 0; i < order_.size(); ++i)
            order_[i] = static_cast<uint32_t>(i);
    }
    /// The same from `copies`, copies of the rows in the list's order made already (as the Output
    /// window's table holds them): read one after the other, not gathered again.
    void putRowsInOrder(std::span<const Row> copies)
    {
        if (copies.size() != rows_.size()) {
            putRowsInOrder();
            return;
        }
        std::copy(copies.begin(), copies.end(), rows_.begin());
        for (size_t i = 0; i < order_.size(); ++i)
            order_[i] = static_cast<uint32_t>(i);
    }

    /// The code units of all the rows' texts together.
    size_t textUnits() const { return units_; }
    /// Keeps the rows' texts alive for as long as it is held, whatever happens to the list.
    TextKeeper keepTexts() const
    {
        TextKeeper keeper = kept_;
        if (own_)
            keeper.push_back(own_);
        return keeper;
    }
    /// The rows in the list's order.
    Rows rows() const { return Rows(rows_.data(), order_.data(), order_.size()); }
    /// The rows by their slots, whatever the list's order.
    std::span<const Row> rowsBySlot() const { return rows_; }

    /// The number the row now at `row` was appended under: 0 for the first row appended, and so on.
    uint32_t rowId(size_t row) const { return rows_[order_[row]].id; }
    /// Changes whenever a row is appended, a text set or the list emptied; a copy of the list has its
    /// original's stamp. No two lists that differ in their texts share a stamp.
    uint64_t textStamp() const { return stamp_; }

private:
    /// One pass of `putRowsInOrder`: words `kFirst` to `kFirst + kCount - 1` of every row, through `part`.
    template <size_t kFirst, size_t kCount> void gatherWords(uint64_t* part)
    {
        constexpr size_t kBytes = kCount * sizeof(uint64_t);
        const size_t n = rows_.size();
        const uint32_t* from = order_.data();
        const auto* rows = reinterpret_cast<const char*>(rows_.data()) + kFirst * sizeof(uint64_t);
        constexpr size_t kAhead = 16; // rows whose reads are under way at once
        for (size_t i = 0; i < n; ++i) {
            __builtin_prefetch(rows + size_t { from[std::min(i + kAhead, n - 1)] } * sizeof(Row));
            std::memcpy(part + i * kCount, rows + size_t { from[i] } * sizeof(Row), kBytes);
        }
        auto* back = reinterpret_cast<char*>(rows_.data()) + kFirst * sizeof(uint64_t);
        for (size_t i = 0; i < n; ++i)
            std::memcpy(back + i * sizeof(Row), part + i * kCount, kBytes);
    }

    void touch() { stamp_ = nextStamp(); }
    static uint64_t nextStamp()
    {
        static std::atomic<uint64_t> stamps { 0 };
        return stamps.fetch_add(1, std::memory_order_relaxed) + 1;
    }
    /// The arena for texts stored one by one. One that a copy of the list or a keeper of its texts
    /// shares is left to them (it keeps what it holds) and a new one begun.
    TextArena& ownTexts()
    {
        if (!own_ || own_.use_count() > 1) {
            if (own_)
                kept_.push_back(std::move(own_));
            own_ = std::make_shared<TextArena>();
        }
        return *own_;
    }

    std::vector<Row, LargeAllocator<Row>> rows_; // in the order they were appended
    Order order_; // order_[i]: the slot of the row at i
    std::shared_ptr<TextArena> own_; // texts stored one by one
    TextKeeper kept_; // arenas that other rows' texts lie in
    size_t units_ = 0;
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

/// The measures of a row with texts as the units (see TextCounts); each is empty where it is undefined:
/// a real as NaN, a count as -1.
struct TextMeasures
{
    int64_t exploredTexts = -1; // d_x: the explored texts that hold the type
    double range = std::numeric_limits<double>::quiet_NaN(); // 100 d_x / T_x
    double dp = std::numeric_limits<double>::quiet_NaN(); // Gries's DP, normalised
    int64_t referenceTexts = -1; // d_F: the reference texts outside the explored ones that hold it
    double textMR = std::numeric_limits<double>::quiet_NaN(); // MR of d_x against the text limits
    int64_t textLCL = -1;
    int64_t textUCL = -1;
    double mrWithoutLargest = std::numeric_limits<double>::quiet_NaN(); // without the type's largest text
};

/// The text measures of the rows of one statistics call, by the number each row was appended under.
struct TextColumns
{
    uint64_t exploredTexts = 0; // T_x
    int64_t referenceTexts = -1; // T_r; -1 when the reference corpus gives no texts
    std::vector<TextMeasures> rows;
};

/// The results list with the totals shown in the table headers.
struct Results
{
    ResultsList Data;
    Count D = 0; // tokens of the reference frequency list, explored text included
    Count Subd = 0; // tokens of the explored text
    Significance significance; // set by the statistics beside the totals
    std::shared_ptr<const TextColumns> texts; // set by the statistics when the texts were counted
};

} // namespace orvalis
