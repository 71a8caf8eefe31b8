/*
 * Collects hits in chunks of raw memory and keeps their texts in an arena. Left context and
 * keyword are stored as one run, which keywordBegin and keywordEnd divide; the right context may
 * follow later, by index. Hits and texts roll back together.
 */
#include "kwichits.h"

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

void KwicHits::add(uint32_t file, uint64_t line, std::u16string_view left, std::u16string_view keyword)
{
    // Both lengths are checked before anything is stored, so a throw here leaves the list as it
    // was.
    const uint32_t keywordBegin = length32(left.size());
    const uint32_t keywordEnd = length32(left.size() + keyword.size());
    const char16_t* const text = texts_.store(left, keyword).data();
    if ((size_ >> kChunkShift) == chunks_.size())
        chunks_.push_back(allocateBytes(kChunkHits * sizeof(KwicHit)));
    KwicHit* const hit = new (&at(size_)) KwicHit;
    ++size_;
    hit->file = file;
    hit->line = line;
    hit->text = text;
    hit->keywordBegin = keywordBegin;
    hit->keywordEnd = keywordEnd;
}

void KwicHits::setRight(size_t index, std::u16string_view right)
{
    KwicHit& hit = at(index);
    hit.rightLength = length32(right.size());
    hit.rightText = texts_.store(right).data();
}

void KwicHits::rollBack(const Mark& mark)
{
    size_ = mark.hits;
    // Rounds up, so a partly filled chunk stays.
    chunks_.resize((size_ + kChunkHits - 1) >> kChunkShift);
    texts_.rollBack(mark.texts);
}

} // namespace orvalis
