#include "blockcounting.h"

#include <array>
#include <span>
#include <string_view>

#include "arabic.h"
#include "casefold.h"
#include "tokenunits.h"
#include "wordchars.h"

namespace orvalis {

namespace {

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
        push(text, length, WordTypeHash::padded(text, length), true);
    }

    void add(const char16_t* text, size_t length) { push(text, length, hasher_({ text, length }), false); }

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

    void push(const char16_t* text, size_t length, uint64_t hash, bool padded)
    {
        table_.prefetchSlot(hash);
        const size_t k = added_ & kMask;
        if (added_ >= kDepth)
            count(k);
        texts_[k] = text;
        lengths_[k] = length;
        hashes_[k] = hash;
        positions_[k] = position_++;
        padded_[k] = padded;
        ++added_;
    }

    void count(size_t k)
    {
        if (padded_[k])
            table_.addPadded({ texts_[k], lengths_[k] }, hashes_[k], 1, positions_[k]);
        else
            table_.add({ texts_[k], lengths_[k] }, hashes_[k], 1, positions_[k]);
    }

    CountingTable& table_;
    WordTypeHash hasher_;
    uint64_t position_;
    size_t added_ = 0;
    std::array<const char16_t*, kDepth> texts_ {};
    std::array<size_t, kDepth> lengths_ {};
    std::array<uint64_t, kDepth> hashes_ {};
    std::array<uint64_t, kDepth> positions_ {};
    std::array<bool, kDepth> padded_ {};
};

/// Counts the pieces of one block into a table, cut as the format cuts them. The pieces are whole
/// lines, so nothing but the delimited token runs on from one piece to the next.
class BlockCounter
{
public:
    BlockCounter(const Format& format, bool fold, CountingTable& table, uint64_t start, RunOn& runOn)
        : format_(format)
        , fold_(fold)
        , units_(tokenUnits(fold))
        , pipe_(table, start)
        , runOn_(runOn)
    {
    }

    void piece(std::span<char16_t> piece)
    {
        char16_t* const begin = piece.data();
        char16_t* const end = begin + piece.size();
        const std::u16string_view text(begin, piece.size());
        switch (format_.cut) {
        case Cut::WordRuns:
            wordRuns(begin, end);
            break;
        case Cut::ArabicRuns:
            arabicRuns(begin, end);
            break;
        case Cut::Lines:
            if (fold_)
                foldCase(begin, end);
            forEachLine(text, [&](std::u16string_view line) { pipe_.add(line.data(), line.size()); });
            break;
        case Cut::Delimited:
            if (fold_)
                foldCase(begin, end);
            forEachLine(text, [&](std::u16string_view line) {
                feed(line);
                feed(u"\r\n");
            });
            break;
        }
        pipe_.flush();
    }

    /// The end of the block.
    void finish()
    {
        if (format_.cut == Cut::Delimited)
            (runOn_.cut ? runOn_.tail : runOn_.head) = std::move(token_);
    }

private:
    // Runs of word characters; the units are folded in place.
    void wordRuns(char16_t* p, char16_t* const end)
    {
        const TokenUnits& units = units_;
        while (p != end) {
            while (p != end && units[*p] == 0)
                ++p;
            char16_t* const start = p;
            for (char16_t c; p != end && (c = units[*p]) != 0; ++p)
                *p = c;
            if (p != start)
                pipe_.addPadded(start, static_cast<size_t>(p - start));
        }
    }

    // As `countArabicText` counts it, the token written in place over its run: it is never longer.
    void arabicRuns(char16_t* p, char16_t* const end)
    {
        const TokenUnits& units = units_;
        while (p != end) {
            while (p != end && units[*p] == 0)
                ++p;
            char16_t* const start = p;
            char16_t* out = p;
            for (char16_t c; p != end && (c = units[*p]) != 0; ++p) {
                if (const char16_t unit = arabicTokenUnit(c))
                    *out++ = unit;
            }
            if (out != start)
                pipe_.addPadded(start, static_cast<size_t>(out - start));
        }
    }

    // As `countDelimited` cuts, but the block's first token goes to `head`, uncounted.
    void feed(std::u16string_view text)
    {
        for (size_t cut; (cut = text.find(format_.delimiter)) != std::u16string_view::npos;) {
            const std::u16string_view part = text.substr(0, cut);
            if (!runOn_.cut) {
                token_.append(part);
                runOn_.head = std::move(token_);
                token_.clear();
                runOn_.cut = true;
            } else if (token_.empty()) {
                pipe_.add(part.data(), part.size());
            } else {
                token_.append(part);
                pipe_.addNow(token_);
                token_.clear();
            }
            text.remove_prefix(cut + 1);
        }
        token_.append(text);
    }

    const Format& format_;
    const bool fold_;
    const TokenUnits& units_;
    TokenPipe pipe_;
    RunOn& runOn_;
    std::u16string token_; // formats 3 and 4: the token under construction
};

} // namespace

void countBlock(const TextBlock& block, const Format& format, bool fold, CountingTable& table, uint64_t start,
    RunOn& runOn, const std::function<void()>& beforePiece)
{
    BlockCounter counter(format, fold, table, start, runOn);
    block.decode([&](std::span<char16_t> piece) {
        beforePiece();
        counter.piece(piece);
    });
    counter.finish();
}

} // namespace orvalis
