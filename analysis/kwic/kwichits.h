// The hits of a keyword-in-context search, their texts kept together in a few large buffers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <type_traits>
#include <vector>

#include "analysis/files/fileaccess.h"
#include "analysis/memory/textarena.h"

namespace orvalis {

/// One token of the word type, with its context. The texts live in the `KwicHits` that holds the hit.
struct KwicHit
{
    uint32_t file = 0; // its index in the cleaned name list
    uint64_t line = 0; // from 1, lines cut at CR LF, CR or LF
    const char16_t* text = nullptr; // left context, then the keyword as written
    const char16_t* rightText = nullptr;
    uint32_t keywordBegin = 0; // where the keyword starts in `text`
    uint32_t keywordEnd = 0; // where it ends
    uint32_t rightLength = 0;

    std::u16string_view left() const { return { text, keywordBegin }; }
    std::u16string_view keyword() const { return { text + keywordBegin, keywordEnd - keywordBegin }; }
    std::u16string_view right() const { return { rightText, rightLength }; }
};

// Kept in raw buffers: nothing to destroy.
static_assert(std::is_trivially_destructible_v<KwicHit>);

/// The hits in the order found. Moving keeps every hit and text where it is; a hit's texts are
/// written once. Hits and texts are kept in large buffers, which fill with few page faults.
class KwicHits
{
public:
    KwicHits() = default;
    KwicHits(KwicHits&&) noexcept = default;
    KwicHits& operator=(KwicHits&&) noexcept = default;
    KwicHits(const KwicHits&) = delete;
    KwicHits& operator=(const KwicHits&) = delete;

    size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    const KwicHit& operator[](size_t i) const { return at(i); }

    class const_iterator
    {
    public:
        const_iterator(const KwicHits& hits, size_t i)
            : hits_(&hits)
            , i_(i)
        {
        }
        const KwicHit& operator*() const { return (*hits_)[i_]; }
        const KwicHit* operator->() const { return &(*hits_)[i_]; }
        const_iterator& operator++()
        {
            ++i_;
            return *this;
        }
        bool operator==(const const_iterator& other) const { return i_ == other.i_; }

    private:
        const KwicHits* hits_;
        size_t i_;
    };
    const_iterator begin() const { return { *this, 0 }; }
    const_iterator end() const { return { *this, size_ }; }

    /// Adds a hit with its left context and keyword; its right context stays empty until `setRight`.
    void add(uint32_t file, uint64_t line, std::u16string_view left, std::u16string_view keyword);
    /// Room for texts of up to `units` code units, to be written in place and then kept with `keepTexts`,
    /// for hits added with `addKept`.
    char16_t* textRoom(size_t units) { return texts_.room(units); }
    void keepTexts(size_t units) { texts_.keep(units); }
    /// Adds a hit whose texts stand end to end at `text`, in texts kept (see `keepTexts`): the left
    /// context before `keywordBegin`, the keyword up to `keywordEnd`, then `rightLength` code units of
    /// right context.
    void addKept(uint32_t file, uint64_t line, const char16_t* text, size_t keywordBegin, size_t keywordEnd,
        size_t rightLength);
    void setRight(size_t hit, std::u16string_view right);
    /// Makes room for texts of `units` code units in all, so that adding them takes no more memory.
    void reserveTexts(size_t units) { texts_.reserve(units); }
    /// Gives a hit another left context; its keyword stays.
    void setLeft(size_t hit, std::u16string_view left);

    /// Moves the hits of `other` to the end of these, `lineBase` added to their lines. Their texts come
    /// along where they are, nothing copied; `other` is left empty, its room for hits kept.
    void append(KwicHits&& other, uint64_t lineBase);
    /// Adds hits [from, from + count) of `other`, `lineBase` added to their lines; their texts stay
    /// where they are, in `other`, until `adoptTexts` takes them over.
    void appendRange(const KwicHits& other, size_t from, size_t count, uint64_t lineBase);
    /// Takes over the texts of `other`, where they are; `other` is left empty, its room for hits kept.
    void adoptTexts(KwicHits& other);

    /// Where the hits and their texts end now, to go back to with `rollBack`.
    struct Mark
    {
        size_t hits = 0;
        TextArena::Mark texts;
        size_t adopted = 0;
    };
    Mark mark() const { return { size_, texts_.mark(), adopted_.size() }; }
    /// Forgets the hits added since `mark`, and their texts.
    void rollBack(const Mark& mark);
    void clear() { rollBack({}); }

private:
    static constexpr size_t kChunkShift = 17; // hits per chunk: 2^17
    static constexpr size_t kChunkHits = size_t { 1 } << kChunkShift;

    KwicHit& push(
        uint32_t file, uint64_t line, const char16_t* text, uint32_t keywordBegin, uint32_t keywordEnd);

    KwicHit& at(size_t i) const
    {
        return reinterpret_cast<KwicHit*>(chunks_[i >> kChunkShift].get())[i & (kChunkHits - 1)];
    }

    /// Makes room for the next hit; returns how many more fit where it goes.
    size_t room();

    std::vector<std::unique_ptr<char[], FreeDeleter>> chunks_; // kChunkHits hits each, the first fewer
    size_t firstHits_ = 0; // that the first chunk holds
    size_t size_ = 0;
    TextArena texts_;
    std::vector<TextArena> adopted_; // the texts of hits taken over by `append`
};

} // namespace orvalis
