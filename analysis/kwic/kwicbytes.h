// Keyword in context in running text straight from its bytes, where the encoding leaves every ASCII
// character a byte of its own (`cutsFromBytes`): a block is searched without decoding it, only the
// hits and the text around them decoded; the blocks' hits then joined in file order.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/kwic/kwichits.h"
#include "analysis/reading/textdecoding.h"
#include "analysis/text/tokenunits.h"

namespace orvalis {

/// Calls `onHit(from, to)` for each token of running text in [begin, end) (the longest runs of word
/// characters) whose code units, as `units` has them, are those of `type`.
template <class OnHit>
void matchWordRuns(const TokenUnits& units, const char16_t* begin, const char16_t* end,
    std::u16string_view type, OnHit&& onHit)
{
    const size_t length = type.size();
    for (const char16_t* p = begin; p != end;) {
        while (p != end && units[*p] == 0)
            ++p;
        const char16_t* const from = p;
        while (p != end && units[*p] != 0)
            ++p;
        if (static_cast<size_t>(p - from) != length || from == p)
            continue;
        size_t i = 0;
        while (i < length && units[from[i]] == type[i])
            ++i;
        if (i == length)
            onHit(from, p);
    }
}

/// What the search of one block found, with what it takes to join it to the blocks around it: the
/// contexts of the hits near its ends run on into the blocks before and after. A block's text is here
/// as the contexts show it: its lines joined by one space each (CR LF is one line break), every tab a
/// space.
struct KwicBlock
{
    KwicHits hits; // lines counted from the block's start (1: the line the block starts in)
    uint64_t lineBreaks = 0;

    /// A right context that reaches the block's end: it may run on into the next blocks.
    struct OpenRight
    {
        size_t hit; // in `hits`
        size_t points; // code points so far
        std::u16string text;
    };
    std::vector<OpenRight> openRights;

    /// A left context that reaches the block's start with fewer code points than the width: it begins in
    /// the blocks before.
    struct ShortLeft
    {
        size_t hit;
        size_t missing; // code points
    };
    std::vector<ShortLeft> shortLefts;

    std::u16string head; // the first code points of the block's text, as many as the width
    size_t headPoints = 0;
    bool headWhole = false; // the head is the whole text
    std::u16string tail; // the last code points, as many as the width
    bool empty = true; // the block has no text
    bool endsWithBreak = false;
};

/// The word type as the tokens are compared with it: folded when the case is folded.
struct KwicBytesQuery
{
    std::u16string_view type;
    bool fold = false;
    size_t width = 0;
    uint32_t file = 0; // the index the hits are given
};

/// Finds the hits in one block of running text: `bytes` in `encoding` (one that `cutsFromBytes`), as
/// `TextBlock::bytes` gives them, ended before any U+0000. `afterCr` tells that the block before ended
/// with CR, so that an LF at the start ends no line. `beforeStretch` is called before each stretch of
/// the block is searched, and may throw to stop.
void searchBlockBytes(std::string_view bytes, Encoding encoding, bool afterCr, const KwicBytesQuery& query,
    KwicBlock& out, const std::function<void()>& beforeStretch);

/// Joins the blocks of the files, taken in file order, into `hits`: numbers their lines on, completes
/// the contexts that run across blocks.
class KwicJoin
{
public:
    KwicJoin(KwicHits& hits, size_t width)
        : hits_(hits)
        , width_(width)
    {
    }

    /// A file starts (again, after `dropFile`, when it is read a second time).
    void startFile();
    void block(KwicBlock& block);
    /// The end of the file's text: the contexts still open end there.
    void endFile();
    /// Forgets the hits of the file started last.
    void dropFile();

private:
    struct Pending
    {
        size_t hit;
        size_t points;
        std::u16string text;
    };

    KwicHits& hits_;
    const size_t width_;
    KwicHits::Mark start_;
    bool open_ = false;
    uint64_t lineBase_ = 0;
    std::u16string carry_; // the last code points of the file's text so far, as many as the width
    bool endsWithBreak_ = false; // the file's text so far ends with a line break
    std::vector<Pending> pending_; // right contexts that reach the end of the text so far
    std::u16string scratch_;
};

} // namespace orvalis
