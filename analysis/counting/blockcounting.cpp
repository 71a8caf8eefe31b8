#include "analysis/counting/blockcounting.h"

#include <span>
#include <string_view>

#include "analysis/counting/bytetokens.h"
#include "analysis/counting/tokenpipe.h"
#include "analysis/text/arabic.h"
#include "analysis/text/casefold.h"
#include "analysis/text/tokenunits.h"
#include "analysis/text/wordchars.h"

namespace orvalis {

namespace {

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
            pipeWordRuns(pipe_, units_, begin, end);
            break;
        case Cut::ArabicRuns:
            arabicRuns(begin, end);
            break;
        case Cut::WholeLines:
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
    if (format.cut == Cut::WordRuns && cutsFromBytes(block.encoding())) {
        TokenPipe pipe(table, start);
        pipeWordRunBytes(pipe, block.bytes(), block.encoding(), fold, block.file(), beforePiece);
        return;
    }
    BlockCounter counter(format, fold, table, start, runOn);
    block.decode([&](std::span<char16_t> piece) {
        beforePiece();
        counter.piece(piece);
    });
    counter.finish();
}

} // namespace orvalis
