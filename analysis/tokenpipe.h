// Tokens of a block on their way into a counting table, and the cutting of decoded running text into
// them: what the counting of decoded text and the counting straight from the bytes share.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "frequencylist.h"
#include "tokenunits.h"

namespace orvalis {

/// Tokens on their way into a counting table. Each is hashed as it comes and its slot fetched while
/// the tokens before it are counted, so that the cache misses of a run of tokens overlap. A token's
/// text must stay in place until `flush`.
class TokenPipe
{
public:
    TokenPipe(CountingTable& table, uint64_t start)
        : table_(table)
        , position_(start + 1)
    {
    }

    /// A token followed by at least 8 more code units that may be read (see `WordTypeHash::padded`).
    void addPadded(const char16_t* text, size_t length)
    {
        push(text, length, WordTypeHash::padded(text, length), Kind::Padded);
    }

    void add(const char16_t* text, size_t length)
    {
        push(text, length, hasher_({ text, length }), Kind::Text);
    }

    /// A token of at most 8 code units, given as `WordTypeHash::ofShort` takes it.
    void addShort(uint64_t head0, uint64_t head1, size_t length)
    {
        const size_t k = push(nullptr, length, WordTypeHash::ofShort(head0, head1, length), Kind::Short);
        heads_[k] = { head0, head1 };
    }

    /// A token whose text does not stay in place: counted at once, after the ones before it.
    void addNow(std::u16string_view token)
    {
        flush();
        table_.add(token, hasher_(token), 1, position_++);
    }

    void flush()
    {
        for (size_t i = added_ > kDepth ? added_ - kDepth : 0; i < added_; ++i)
            count(i & kMask);
        added_ = 0;
    }

private:
    static constexpr size_t kDepth = 32;
    static constexpr size_t kMask = kDepth - 1;

    enum class Kind : uint8_t { Text, Padded, Short };

    /// Queues a token; returns its place in the queue.
    size_t push(const char16_t* text, size_t length, uint64_t hash, Kind kind)
    {
        table_.prefetchSlot(hash);
        const size_t k = added_ & kMask;
        if (added_ >= kDepth)
            count(k);
        // Half-way through the pipe a long token's slot is in cache: the text it points to is fetched.
        if (added_ >= kDepth / 2) {
            const size_t half = (added_ - kDepth / 2) & kMask;
            if (lengths_[half] > 8) {
                uint64_t head0;
                std::memcpy(&head0, texts_[half], 8);
                table_.prefetchLong(hashes_[half], head0);
            }
        }
        texts_[k] = text;
        lengths_[k] = length;
        hashes_[k] = hash;
        positions_[k] = position_++;
        kinds_[k] = kind;
        ++added_;
        return k;
    }

    void count(size_t k)
    {
        switch (kinds_[k]) {
        case Kind::Text:
            table_.add({ texts_[k], lengths_[k] }, hashes_[k], 1, positions_[k]);
            break;
        case Kind::Padded:
            table_.addPadded({ texts_[k], lengths_[k] }, hashes_[k], 1, positions_[k]);
            break;
        case Kind::Short:
            table_.addShort(heads_[k][0], heads_[k][1], lengths_[k], hashes_[k], positions_[k]);
            break;
        }
    }

    CountingTable& table_;
    WordTypeHash hasher_;
    uint64_t position_;
    size_t added_ = 0;
    std::array<const char16_t*, kDepth> texts_ {};
    std::array<size_t, kDepth> lengths_ {};
    std::array<uint64_t, kDepth> hashes_ {};
    std::array<uint64_t, kDepth> positions_ {};
    std::array<Kind, kDepth> kinds_ {};
    std::array<std::array<uint64_t, 2>, kDepth> heads_ {}; // of a short token
};

/// Running text: the longest runs of word characters of [p, end), each written over in place as
/// `units` has it (folded, when it folds), into the pipe. At least 8 code units after `end` may be read.
inline void pipeWordRuns(TokenPipe& pipe, const TokenUnits& units, char16_t* p, char16_t* const end)
{
    while (p != end) {
        while (p != end && units[*p] == 0)
            ++p;
        char16_t* const start = p;
        for (char16_t c; p != end && (c = units[*p]) != 0; ++p)
            *p = c;
        if (p != start)
            pipe.addPadded(start, static_cast<size_t>(p - start));
    }
}

} // namespace orvalis
