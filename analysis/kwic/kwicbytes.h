// Keyword in context in running text straight from its bytes, where the encoding leaves every ASCII
// character a byte of its own (`cutsFromBytes`): a block is searched without decoding it, and the lines
// of its hits are made from its bytes as UTF-8; the blocks' hits are then joined in file order.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/kwic/kwicsink.h"
#include "analysis/reading/textdecoding.h"
#include "analysis/text/tokenunits.h"
#include "analysis/text/wordruns.h"

namespace orvalis {

/// Calls `onHit(from, to, token)` for each token of running text in [begin, end) (the longest runs of
/// word characters) whose code units, as `units` has them, are those of `type`; `tokens` counts every
/// token, and `token` is its count before the hit.
template <class OnHit>
void matchWordRuns(const TokenUnits& units, const char16_t* begin, const char16_t* end,
    std::u16string_view type, uint64_t& tokens, OnHit&& onHit)
{
    const size_t length = type.size();
    cutWordRuns<false>(units, begin, end, [&](const char16_t* from, const char16_t* to) {
        const uint64_t token = tokens++;
        if (static_cast<size_t>(to - from) != length)
            return;
        size_t i = 0;
        while (i < length && units[from[i]] == type[i])
            ++i;
        if (i == length)
            onHit(from, to, token);
    });
}

/// What the search of one block found, with what it takes to join it to the blocks around it: the
/// contexts of the hits near its ends run on into the blocks before and after. A block's text is here
/// as the contexts show it, in UTF-8: its lines joined by one space each (CR LF is one line break), every
/// tab a space.
struct KwicBlock
{
    struct Hit
    {
        uint64_t line; // from the block's start (1: the line the block starts in)
        size_t at; // its record (see `KwicHitText`) in `records`
        size_t size;
        size_t leftLength; // bytes
        size_t keywordLength;
        size_t leftPoints; // code points
        size_t rightPoints;
        bool shortLeft; // the left context reaches the block's start with fewer points than the width
        bool openRight; // the right context reaches the block's end
        uint64_t token; // from the block's start, when the tokens are counted
    };
    std::string records;
    std::vector<Hit> hits; // of the stretch searched last
    bool complete = false; // the block is searched to its end; else the search goes on with `resume`

    uint64_t lineBreaks = 0; // once complete
    uint64_t tokens = 0; // once complete, when the tokens are counted
    std::string head; // the first code points of the block's text, as many as the width
    size_t headPoints = 0;
    bool headWhole = false; // the head is the whole text
    std::string tail; // the last code points, as many as the width
    bool empty = true; // the block has no text
    bool endsWithBreak = false;
};

/// The word type as the tokens are compared with it: folded when the case is folded.
struct KwicBytesQuery
{
    std::u16string_view type;
    bool fold = false;
    size_t width = 0;
    bool positions = false; // count every token, for the hits' places (see `KwicOptions::positions`)
};

/// The search of one block of running text, in stretches that make records of about a given size, so
/// that hits with wide contexts never take much memory at once.
class KwicBlockSearch
{
public:
    KwicBlockSearch();
    ~KwicBlockSearch();
    KwicBlockSearch(KwicBlockSearch&&) noexcept;
    KwicBlockSearch& operator=(KwicBlockSearch&&) noexcept;

    /// Starts on `bytes` in `encoding` (one that `cutsFromBytes`), as `TextBlock::bytes` gives them,
    /// ended before any U+0000; fills the block's head and tail. `afterCr` tells that the block before
    /// ended with CR, so that an LF at the start ends no line. The bytes must stay until the search ends.
    void start(
        std::string_view bytes, Encoding encoding, bool afterCr, const KwicBytesQuery& query, KwicBlock& out);
    /// Replaces the records and hits of `out` with those of the next stretch, which ends where the
    /// records reach `budget` bytes or at the block's end (`out.complete`). `beforeStretch` is called
    /// every 64 kilobytes, and may throw to stop.
    void resume(size_t budget, KwicBlock& out, const std::function<void()>& beforeStretch);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

/// Joins the blocks of the files, taken in file order, and hands their hits on to `gate` in order:
/// numbers their lines on, completes the contexts that run across blocks.
class KwicJoin
{
public:
    KwicJoin(KwicFileGate& gate, size_t width)
        : gate_(gate)
        , width_(width)
    {
    }

    /// A file starts (again, after `dropFile`, when it is read a second time); see `KwicFileGate`.
    void startFile(uint32_t file, std::function<bool()> settle);
    /// A block: its start, the hits of each stretch, its end.
    void beginBlock(const KwicBlock& block);
    /// `kept`: the hits of `block` made ahead for the sink (see `KwicSink::keepsHits`), or none; those
    /// whose contexts need no other block are handed on from there, and `kept` is then taken over.
    void hits(const KwicBlock& block, KwicKeptHits* kept = nullptr);
    /// True when the sink takes hits made ahead.
    bool keepsHits() const { return gate_.sinkKeepsHits(); }
    void endBlock(const KwicBlock& block);
    /// The end of the file's text: the contexts still open end there.
    void endFile();
    /// The tokens of the file's text so far (counted when the query counts them).
    uint64_t tokens() const { return tokenBase_; }
    /// Forgets the hits of the file started last.
    void dropFile();
    bool full() const { return gate_.full(); }

private:
    struct Waiting
    {
        uint64_t line;
        std::string left;
        std::string keyword;
        std::string right;
        size_t rightPoints;
        bool open;
        uint64_t token;
    };

    void flush();

    KwicFileGate& gate_;
    const size_t width_;
    uint32_t file_ = 0;
    bool open_ = false;
    uint64_t lineBase_ = 0;
    uint64_t tokenBase_ = 0; // the tokens of the blocks before
    std::string carry_; // the last code points of the file's text so far, as many as the width
    bool endsWithBreak_ = false; // the file's text so far ends with a line break
    std::deque<Waiting> waiting_; // hits whose contexts are not complete yet, and those after them
    std::string scratch_;
};

} // namespace orvalis
