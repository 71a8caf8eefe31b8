/*
 * Bump allocation over a list of blocks: texts are written at next_, and free_ counts the units
 * left behind it. Storing asks for room, copies, then keeps, and only the last step moves next_.
 * When a text does not fit, a new block is begun and the rest of the old one stays unused.
 */
#include "analysis/memory/textarena.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "analysis/memory/largememory.h"

namespace orvalis {

namespace {

// The first block; each further one at least doubles, so a growing arena takes few blocks.
constexpr size_t kFirstBlock = size_t { 1 } << 14;

} // namespace

std::u16string_view TextArena::store(std::u16string_view text)
{
    return store(text, {});
}

std::u16string_view TextArena::store(std::u16string_view first, std::u16string_view second)
{
    char16_t* const copy = room(first.size() + second.size());
    // An empty view may hold a null pointer, which memcpy must not be given.
    if (!first.empty())
        std::memcpy(copy, first.data(), first.size() * sizeof(char16_t));
    if (!second.empty())
        std::memcpy(copy + first.size(), second.data(), second.size() * sizeof(char16_t));
    return keep(first.size() + second.size());
}

char16_t* TextArena::room(size_t units)
{
    // After a first block of 16384 units, a text that does not fit gets 32768, or its own size if
    // larger.
    if (units > free_)
        newBlock(std::max(units, std::max(kFirstBlock, 2 * lastBlock_)));
    return next_;
}

std::u16string_view TextArena::keep(size_t units)
{
    const std::u16string_view text(next_, units);
    next_ += units;
    free_ -= units;
    return text;
}

void TextArena::reserve(size_t units)
{
    if (units > free_)
        newBlock(units);
}

void TextArena::clear()
{
    blocks_.clear();
    next_ = nullptr;
    free_ = 0;
    lastBlock_ = 0;
}

void TextArena::rollBack(const Mark& mark)
{
    // Needs a mark taken since the last clear().
    blocks_.resize(mark.blocks);
    next_ = mark.next;
    free_ = mark.free;
    lastBlock_ = mark.lastBlock;
}

void TextArena::newBlock(size_t units)
{
    // Left uninitialised: pages never written to are never touched.
    blocks_.push_back(std::unique_ptr<char16_t[], LargeDeleter>(
        static_cast<char16_t*>(allocateLarge(units * sizeof(char16_t)))));
    next_ = blocks_.back().get();
    free_ = units;
    lastBlock_ = units;
}

} // namespace orvalis
