/*
 * Keeps the hits as records in chunks, with their texts in arenas that the records point into.
 * Copying records therefore copies no text, and whoever takes records over must also take over the
 * arenas behind them.
 */
#include "analysis/kwic/kwichits.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <new>
#include <stdexcept>

namespace orvalis {

namespace {

uint32_t length32(size_t length)
{
    if (length > std::numeric_limits<uint32_t>::max())
        throw std::length_error("context too long");
    return static_cast<uint32_t>(length);
}

} // namespace

// Left context and keyword share one stored text: "ab" and "cat" give a keyword from 2 to 5. The
// right context is set apart, by `setRight`.
void KwicHits::add(uint32_t file, uint64_t line, std::u16string_view left, std::u16string_view keyword)
{
    const uint32_t keywordBegin = length32(left.size());
    const uint32_t keywordEnd = length32(left.size() + keyword.size());
    push(file, line, texts_.store(left, keyword).data(), keywordBegin, keywordEnd);
}

// Copies no text: `text` must outlive the hit, and the right context must follow the keyword
// directly.
void KwicHits::addKept(uint32_t file, uint64_t line, const char16_t* text, size_t keywordBegin,
    size_t keywordEnd, size_t rightLength)
{
    KwicHit& hit = push(file, line, text, length32(keywordBegin), length32(keywordEnd));
    hit.rightText = text + keywordEnd;
    hit.rightLength = length32(rightLength);
}

KwicHit& KwicHits::push(
    uint32_t file, uint64_t line, const char16_t* text, uint32_t keywordBegin, uint32_t keywordEnd)
{
    room();
    // `room` has to come first, since it may add a chunk or move the first one; the chunks are raw
    // bytes, so the record is constructed in place.
    KwicHit* const hit = new (&at(size_)) KwicHit;
    ++size_;
    hit->file = file;
    hit->line = line;
    hit->text = text;
    hit->keywordBegin = keywordBegin;
    hit->keywordEnd = keywordEnd;
    return *hit;
}

void KwicHits::setRight(size_t index, std::u16string_view right)
{
    KwicHit& hit = at(index);
    hit.rightLength = length32(right.size());
    hit.rightText = texts_.store(right).data();
}

void KwicHits::setLeft(size_t index, std::u16string_view left)
{
    KwicHit& hit = at(index);
    // This view points into the old text, so the joined text is stored before `hit.text` changes.
    const std::u16string_view keyword = hit.keyword();
    const uint32_t keywordBegin = length32(left.size());
    const uint32_t keywordEnd = length32(left.size() + keyword.size());
    hit.text = texts_.store(left, keyword).data();
    hit.keywordBegin = keywordBegin;
    hit.keywordEnd = keywordEnd;
}

void KwicHits::append(KwicHits&& other, uint64_t lineBase)
{
    // The records go first, because `adoptTexts` sets the other's size to 0.
    appendRange(other, 0, other.size_, lineBase);
    adoptTexts(other);
}

void KwicHits::appendRange(const KwicHits& other, size_t from, size_t count, uint64_t lineBase)
{
    for (size_t i = from; i < from + count;) {
        // As many as fit into this chunk and come from one chunk of the other.
        const size_t room = this->room();
        // What remains of the source chunk from `i` on; the mask relies on `kChunkHits` being a
        // power of two.
        const size_t left = kChunkHits - (i & (kChunkHits - 1));
        const size_t n = std::min({ room, left, from + count - i });
        KwicHit* const to = &at(size_);
        std::memcpy(static_cast<void*>(to), &other.at(i), n * sizeof(KwicHit));
        for (size_t k = 0; k < n; ++k)
            to[k].line += lineBase;
        size_ += n;
        i += n;
    }
}

void KwicHits::adoptTexts(KwicHits& other)
{
    // The copied records already point into these arenas, so moving one must leave its text at the
    // same address.
    adopted_.push_back(std::move(other.texts_));
    for (TextArena& texts : other.adopted_)
        adopted_.push_back(std::move(texts));
    other.adopted_.clear();
    other.size_ = 0;
    other.texts_ = TextArena();
}

// Returns how many records fit in one piece from `size_` on, at least one, making space when there
// is none.
size_t KwicHits::room()
{
    if (size_ < kChunkHits) {
        if (size_ == firstHits_) {
            // The first chunk grows by doubling, so that a few hits take little memory.
            const size_t hits = std::min(kChunkHits, std::max<size_t>(1024, 2 * firstHits_));
            auto grown = allocateBytes(hits * sizeof(KwicHit));
            if (size_ != 0)
                std::memcpy(grown.get(), chunks_[0].get(), size_ * sizeof(KwicHit));
            if (chunks_.empty())
                chunks_.push_back(std::move(grown));
            else
                chunks_[0] = std::move(grown);
            firstHits_ = hits;
        }
        return firstHits_ - size_;
    }
    // After `adoptTexts` the emptied object still has its chunks, so a new one is added only when
    // none is there for this index.
    if ((size_ >> kChunkShift) == chunks_.size())
        chunks_.push_back(allocateBytes(kChunkHits * sizeof(KwicHit)));
    return kChunkHits - (size_ & (kChunkHits - 1));
}

void KwicHits::rollBack(const Mark& mark)
{
    size_ = mark.hits;
    // Rounds up, so a partly filled chunk stays. With no hits left the first chunk goes too, and
    // `firstHits_` must return to 0 or `room` would count on memory that is gone.
    chunks_.resize((size_ + kChunkHits - 1) >> kChunkShift);
    if (chunks_.empty())
        firstHits_ = 0;
    texts_.rollBack(mark.texts);
    adopted_.resize(mark.adopted);
}

} // namespace orvalis
