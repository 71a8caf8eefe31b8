// Texts kept end to end in a few large blocks instead of one heap allocation each.
#pragma once

#include <cstddef>
#include <memory>
#include <string_view>
#include <vector>

#include "analysis/memory/largememory.h"

namespace orvalis {

/// Stores texts and hands back views of the stored copies. A stored text never moves: the views stay
/// valid until the arena is cleared or destroyed, also when it is moved. Texts are never removed one
/// by one.
class TextArena
{
public:
    TextArena() = default;
    TextArena(TextArena&&) noexcept = default;
    TextArena& operator=(TextArena&&) noexcept = default;
    // A copy would leave the views of its owner pointing into the original.
    TextArena(const TextArena&) = delete;
    TextArena& operator=(const TextArena&) = delete;

    /// A stored copy of `text`.
    std::u16string_view store(std::u16string_view text);
    /// A stored copy of `first` followed by `second`, end to end.
    std::u16string_view store(std::u16string_view first, std::u16string_view second);
    /// Room for a text of up to `units` code units, to be written in place and then stored with `keep`.
    char16_t* room(size_t units);
    /// Stores the first `units` code units written to the room last asked for.
    std::u16string_view keep(size_t units);
    /// Makes room for texts of `units` code units in all, so that storing them takes no new block.
    void reserve(size_t units);
    /// Frees every block: all views handed out become invalid.
    void clear();

    /// Where the stored texts end now, to go back to with `rollBack`.
    struct Mark
    {
        size_t blocks = 0;
        char16_t* next = nullptr;
        size_t free = 0;
        size_t lastBlock = 0;
    };
    Mark mark() const { return { blocks_.size(), next_, free_, lastBlock_ }; }
    /// Forgets the texts stored since `mark`: their views become invalid, the room is used again.
    void rollBack(const Mark& mark);

private:
    void newBlock(size_t units);

    std::vector<std::unique_ptr<char16_t[], LargeDeleter>> blocks_;
    char16_t* next_ = nullptr; // the free room of the newest block
    size_t free_ = 0;
    size_t lastBlock_ = 0; // units of the newest block
};

} // namespace orvalis
