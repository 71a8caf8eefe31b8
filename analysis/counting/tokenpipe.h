// Tokens of a block on their way into a counting table, and the cutting of decoded running text into
// them: what the counting of decoded text and the counting straight from the bytes share.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "analysis/counting/countingtable.h"
#include "analysis/frequencylists/frequencylist.h"
#include "analysis/text/tokenunits.h"
#include "analysis/text/wordruns.h"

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

    /// A token of 1 to 8 × `kWords` ASCII characters, given as its key (see `AsciiCounts`). These have
    /// queues of their own, shorter, as their slots are smaller and mostly in cache.
    template <size_t kWords> void addAscii(const typename AsciiCounts<kWords>::Key& key)
    {
        AsciiQueue<kWords>& queue = asciiQueue<kWords>();
        AsciiCounts<kWords>& counts = table_.ascii<kWords>();
        const uint64_t hash = AsciiCounts<kWords>::hash(key);
        counts.prefetch(hash);
        auto& token = queue.tokens[queue.added & kAsciiMask];
        if (queue.added >= kAsciiDepth)
            counts.add(token.key, token.hash, 1, token.position);
        token = { key, hash, position_++ };
        ++queue.added;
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
        flushAscii<1>();
        flushAscii<2>();
    }

private:
    static constexpr size_t kDepth = 32;
    static constexpr size_t kMask = kDepth - 1;
    static constexpr size_t kAsciiDepth = 16;
    static constexpr size_t kAsciiMask = kAsciiDepth - 1;

    enum class Kind : uint8_t { Text, Padded };

    template <size_t kWords> struct AsciiQueue
    {
        struct Token
        {
            typename AsciiCounts<kWords>::Key key;
            uint64_t hash;
            uint64_t position;
        };
        std::array<Token, kAsciiDepth> tokens {};
        size_t added = 0;
    };

    template <size_t kWords> AsciiQueue<kWords>& asciiQueue()
    {
        if constexpr (kWords == 1)
            return shortQueue_;
        else
            return mediumQueue_;
    }

    template <size_t kWords> void flushAscii()
    {
        AsciiQueue<kWords>& queue = asciiQueue<kWords>();
        AsciiCounts<kWords>& counts = table_.ascii<kWords>();
        for (size_t i = queue.added > kAsciiDepth ? queue.added - kAsciiDepth : 0; i < queue.added; ++i) {
            const auto& token = queue.tokens[i & kAsciiMask];
            counts.add(token.key, token.hash, 1, token.position);
        }
        queue.added = 0;
    }

    /// Queues a token.
    void push(const char16_t* text, size_t length, uint64_t hash, Kind kind)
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
    AsciiQueue<1> shortQueue_;
    AsciiQueue<2> mediumQueue_;
};

/// Running text: the longest runs of word characters of [p, end), each written over in place as
/// `units` has it (folded, when it folds), into the pipe. At least 8 code units after `end` may be read.
inline void pipeWordRuns(TokenPipe& pipe, const TokenUnits& units, char16_t* p, char16_t* const end)
{
    cutWordRuns<true>(units, p, end,
        [&](char16_t* from, char16_t* to) { pipe.addPadded(from, static_cast<size_t>(to - from)); });
}

} // namespace orvalis
