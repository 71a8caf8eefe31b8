#include "kwichits.h"

#include <algorithm>
#include <limits>
#include <new>
#include <stdexcept>

namespace orvalis {

namespace {

// 4 MiB of text per buffer: tens of thousands of hits of the usual width each.
constexpr size_t kBufferUnits = size_t { 1 } << 21;

uint32_t length32(size_t length)
{
    if (length > std::numeric_limits<uint32_t>::max())
        throw std::length_error("context too long");
    return static_cast<uint32_t>(length);
}

} // namespace

char16_t* KwicHits::room(size_t units)
{
    if (texts_.empty() || texts_.back().capacity - used_ < units) {
        const size_t capacity = std::max(kBufferUnits, units);
        texts_.push_back({ allocateBytes(capacity * sizeof(char16_t)), capacity });
        used_ = 0;
    }
    char16_t* const at = reinterpret_cast<char16_t*>(texts_.back().bytes.get()) + used_;
    used_ += units;
    return at;
}

void KwicHits::add(uint32_t file, uint64_t line, std::u16string_view left, std::u16string_view keyword)
{
    const uint32_t keywordBegin = length32(left.size());
    const uint32_t keywordEnd = length32(left.size() + keyword.size());
    char16_t* const text = room(keywordEnd);
    std::copy(left.begin(), left.end(), text);
    std::copy(keyword.begin(), keyword.end(), text + keywordBegin);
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
    char16_t* const text = room(right.size());
    std::copy(right.begin(), right.end(), text);
    hit.rightText = text;
}

void KwicHits::rollBack(const Mark& mark)
{
    size_ = mark.hits;
    chunks_.resize((size_ + kChunkHits - 1) >> kChunkShift);
    texts_.resize(mark.buffers);
    used_ = mark.used;
}

} // namespace orvalis
