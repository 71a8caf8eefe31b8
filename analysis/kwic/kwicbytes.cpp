#include "analysis/kwic/kwicbytes.h"

#include <array>
#include <bit>
#include <cstring>

#include <unicode/utf16.h>

#include "analysis/text/bytemasks.h"
#include "analysis/text/tokenunits.h"

namespace orvalis {

namespace {

constexpr size_t kWindow = kMaskWindow;
constexpr size_t kStretch = size_t { 1 } << 16; // bytes searched between calls of `beforeStretch`

uint64_t load8(const uint8_t* p)
{
    uint64_t bytes;
    std::memcpy(&bytes, p, 8);
    return bytes;
}

constexpr uint64_t kEachByte = 0x0101010101010101u;

/// True when all 8 bytes are ASCII characters from 20 to 7F: each one code point, shown as it stands.
constexpr bool printable(uint64_t bytes)
{
    // A byte below 20 borrows, setting its top bit; so does any byte of 80 and above.
    return ((bytes | (bytes - 0x20 * kEachByte)) & (0x80 * kEachByte)) == 0;
}

/// Writes the 8 bytes at `s` to `out` as code units when they are all `printable`; else writes nothing
/// and returns false.
bool widen8(const uint8_t* s, char16_t* out)
{
    const uint64_t bytes = load8(s);
    if (std::endian::native != std::endian::little || !printable(bytes))
        return false;
    const uint64_t low = spreadBytes(bytes & 0xFFFFFFFF);
    const uint64_t high = spreadBytes(bytes >> 32);
    std::memcpy(out, &low, 8);
    std::memcpy(out + 4, &high, 8);
    return true;
}

/// The code units that the first `points` code points of `text` take (fewer points when it is shorter);
/// `taken` is told how many points that is.
size_t firstPoints(std::u16string_view text, size_t points, size_t& taken)
{
    size_t i = 0;
    for (taken = 0; taken < points && i < text.size(); ++taken)
        i += (U16_IS_LEAD(text[i]) && i + 1 < text.size() && U16_IS_TRAIL(text[i + 1])) ? 2 : 1;
    return i;
}

/// Where the last `points` code points of `text` begin (its start when it is shorter).
size_t lastPoints(std::u16string_view text, size_t points)
{
    size_t i = text.size();
    for (size_t n = 0; n < points && i > 0; ++n) {
        --i;
        if (i > 0 && U16_IS_TRAIL(text[i]) && U16_IS_LEAD(text[i - 1]))
            --i;
    }
    return i;
}

/// True when only tokens of ASCII letters can be the word type `type`: it is all ASCII letters (lower
/// case, when it is folded), and when it is folded, no character beyond ASCII folds to one of them.
bool isLetterType(std::u16string_view type, bool fold)
{
    static const std::array<bool, 0x80> foldedTo = [] {
        std::array<bool, 0x80> letters {};
        const TokenUnits& units = tokenUnits(true);
        for (size_t c = 0x80; c < units.size(); ++c)
            if (units[c] != 0 && units[c] < 0x80)
                letters[units[c]] = true;
        return letters;
    }();
    if (type.empty())
        return false;
    for (const char16_t c : type) {
        const bool lower = c >= u'a' && c <= u'z';
        if (!lower && (fold || c < u'A' || c > u'Z'))
            return false;
        if (fold && foldedTo[c])
            return false;
    }
    return true;
}

/// A hit before its texts are made: its bytes, and its line in the block.
struct Found
{
    size_t begin;
    size_t end;
    uint64_t line;
};

/// The hits found in a block, kept from block to block so that their memory is faulted in once.
std::vector<Found>& foundOnThisThread()
{
    static thread_local std::vector<Found> found;
    found.clear();
    return found;
}

/// Searches one block: the runs of bytes that may belong to a token, found 64 bytes at a time, are
/// compared with the word type (a run of ASCII letters as it stands, any other run decoded and cut as
/// decoded text is); only the hits and their contexts are decoded.
class BlockSearch
{
public:
    BlockSearch(
        std::string_view bytes, Encoding encoding, bool afterCr, const KwicBytesQuery& query, KwicBlock& out)
        : s_(reinterpret_cast<const uint8_t*>(bytes.data()))
        , n_(bytes.size())
        , bytes_(bytes)
        , start_(afterCr && n_ != 0 && s_[0] == '\n' ? 1 : 0)
        , afterCr_(afterCr)
        , encoding_(encoding)
        , type_(query.type)
        , fold_(query.fold)
        , width_(query.width)
        , file_(query.file)
        , units_(tokenUnits(query.fold))
        , out_(out)
        , letterType_(isLetterType(query.type, query.fold))
    {
    }

    void run(const std::function<void()>& beforeStretch)
    {
        out_.openRights.clear();
        out_.shortLefts.clear();
        uint64_t previousCr = afterCr_ ? 1 : 0; // the window before ended with CR
        uint8_t last[kWindow];
        for (size_t base = 0; base < n_; base += kWindow) {
            if (base % kStretch == 0)
                beforeStretch();
            const uint8_t* const window = maskWindowAt(s_, n_, base, last);
            const ByteMasks m = classifyBytes<true>(window);
            // A line break is counted at its CR, or at an LF that follows no CR.
            base_ = base;
            breaks_ = m.cr | (m.lf & ~(m.cr << 1 | previousCr));
            previousCr = m.cr >> 63;
            if (letterType_)
                candidates(window, m);
            else
                runs(m);
            lines_ += static_cast<uint64_t>(std::popcount(breaks_));
        }
        if (open_ != SIZE_MAX) {
            base_ = n_;
            breaks_ = 0;
            token(open_, n_, openHigh_);
        }
        makeTexts();
        finish();
    }

private:
    /// The runs of bytes that may belong to a token, in the window.
    void runs(const ByteMasks& m)
    {
        const uint64_t word = m.word;
        unsigned from = 0;
        if (open_ != SIZE_MAX) {
            const uint64_t ends = ~word;
            if (ends == 0) {
                openHigh_ |= m.high != 0;
                return;
            }
            from = static_cast<unsigned>(std::countr_zero(ends));
            token(open_, base_ + from, openHigh_ || (m.high & bitsBelow(from)) != 0);
            open_ = SIZE_MAX;
        }
        for (uint64_t starts = word & ~bitsBelow(from); starts != 0;) {
            const auto begin = static_cast<unsigned>(std::countr_zero(starts));
            const uint64_t ends = ~word & ~bitsBelow(begin);
            if (ends == 0) {
                open_ = base_ + begin;
                openHigh_ = (m.high >> begin) != 0;
                break;
            }
            const auto end = static_cast<unsigned>(std::countr_zero(ends));
            token(base_ + begin, base_ + end, (m.high & ~bitsBelow(begin) & bitsBelow(end)) != 0);
            starts = word & ~bitsBelow(end);
        }
    }

    /// A word type of ASCII letters that no token holding other characters can match: its hits are
    /// where its first letter follows no ASCII letter, the rest of it follows, and the characters
    /// around are no word characters.
    void candidates(const uint8_t* window, const ByteMasks& m)
    {
        const uint64_t letters = m.word & ~m.high;
        uint64_t starts = firstLetters(window) & ~(letters << 1 | previousLetter_);
        previousLetter_ = letters >> 63;
        const size_t length = type_.size();
        const uint8_t caseBit = fold_ ? 0x20 : 0;
        for (; starts != 0; starts &= starts - 1) {
            const size_t begin = base_ + static_cast<size_t>(std::countr_zero(starts));
            const size_t end = begin + length;
            if (end > n_)
                break;
            size_t i = 1;
            while (i < length && (s_[begin + i] | caseBit) == type_[i])
                ++i;
            if (i == length && !wordCharacterBefore(begin) && !wordCharacterAt(end))
                found(begin, end);
        }
    }

    /// The bytes of the window that are the type's first letter (in either case, when it folds).
    uint64_t firstLetters(const uint8_t* window) const
    {
        return bytesEqual(window, static_cast<uint8_t>(type_[0]), fold_ ? 0x20 : 0);
    }

    /// True when the character before byte `at` is a word character. An ASCII letter is not looked at:
    /// the candidates follow none.
    bool wordCharacterBefore(size_t at) const
    {
        if (at == start_ || s_[at - 1] < 0x80)
            return false;
        size_t from = at - 1;
        if (encoding_ == Encoding::Utf8)
            while ((s_[from] & 0xC0) == 0x80)
                --from;
        char16_t units[8];
        const size_t n = decode(from, at, units);
        return units_[units[n - 1]] != 0;
    }

    /// True when the character at byte `at` is a word character.
    bool wordCharacterAt(size_t at) const
    {
        if (at == n_)
            return false;
        if (s_[at] < 0x80)
            return ((s_[at] | 0x20) >= 'a' && (s_[at] | 0x20) <= 'z');
        char16_t units[8];
        decode(at, at + sequenceLength(s_[at]), units);
        return units_[units[0]] != 0;
    }

    /// The run [begin, end), which ends in the window searched.
    void token(size_t begin, size_t end, bool high)
    {
        const size_t length = type_.size();
        // A code unit takes at least one byte.
        if (end - begin < length)
            return;
        if (high) {
            highRun(begin, end);
            return;
        }
        if (end - begin != length)
            return;
        // ASCII letters: with the case folded, setting bit 20 folds them.
        const uint8_t caseBit = fold_ ? 0x20 : 0;
        for (size_t i = 0; i < length; ++i)
            if ((s_[begin + i] | caseBit) != type_[i])
                return;
        found(begin, end);
    }

    /// A run that holds bytes beyond ASCII: decoded, and cut as decoded text is.
    void highRun(size_t begin, size_t end)
    {
        run_.resize(end - begin + 2);
        run_.resize(decode(begin, end, run_.data()));
        const char16_t* const first = run_.data();
        matchWordRuns(
            units_, first, first + run_.size(), type_, [&](const char16_t* from, const char16_t* to) {
                found(byteAt(begin, static_cast<size_t>(from - first)),
                    byteAt(begin, static_cast<size_t>(to - first)));
            });
    }

    /// The byte where code unit `unit` of the text from byte `begin` starts. Tokens hold no surrogates,
    /// so it is never inside a character.
    size_t byteAt(size_t begin, size_t unit) const
    {
        size_t p = begin;
        for (size_t u = 0; u < unit;) {
            const size_t length = sequenceLength(s_[p]);
            p += length;
            u += length == 4 ? 2 : 1;
        }
        return p;
    }

    size_t sequenceLength(uint8_t lead) const
    {
        if (lead < 0x80 || encoding_ != Encoding::Utf8)
            return 1;
        return lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    }

    /// The line of the block that the window searched is in at byte `at` of it.
    uint64_t lineAt(size_t at) const
    {
        const uint64_t before = at > base_ ? breaks_ & bitsBelow(static_cast<unsigned>(at - base_)) : 0;
        return lines_ + 1 + static_cast<uint64_t>(std::popcount(before));
    }

    void found(size_t begin, size_t end) { found_.push_back({ begin, end, lineAt(begin) }); }

    /// Makes the texts of the hits found. The text of a hit's stretch (left context, keyword, right
    /// context) is written once where stretches overlap: hits close together share it.
    void makeTexts()
    {
        KwicHits& hits = out_.hits;
        // No more than the keyword and two code units a point of context each.
        size_t most = 0;
        for (const Found& hit : found_)
            most += hit.end - hit.begin + 4 * width_ + 4;
        hits.reserveTexts(most);
        const char16_t* written = nullptr; // where the text written last ends
        size_t writtenTo = 0; // the byte it ends at
        for (const Found& hit : found_) {
            size_t got = 0;
            size_t left = 0;
            const size_t from = back(hit.begin, width_, got, left);
            const size_t missing = width_ - got;
            size_t right = 0;
            const size_t to = forward(hit.end, width_, got, right);
            // A byte never gives more than one code unit.
            const bool shares = written != nullptr && from <= writtenTo;
            size_t start = shares ? writtenTo : from;
            char16_t* out = hits.textRoom(to - start + 2);
            if (shares && out != written) {
                start = from; // the room is elsewhere: the stretch is written whole
                out = hits.textRoom(to - from + 2);
            }
            const size_t units = joined(start, to, out);
            hits.keepTexts(units);
            written = out + units;
            writtenTo = to;
            const size_t keyword = textUnits(hit.begin, hit.end);
            const char16_t* const text = written - right - keyword - left;
            hits.addKept(file_, hit.line, text, left, left + keyword, right);
            const size_t index = hits.size() - 1;
            if (missing != 0)
                out_.shortLefts.push_back({ index, missing });
            if (to == n_)
                out_.openRights.push_back({ index, got, std::u16string(text + left + keyword, right) });
        }
    }

    void finish()
    {
        out_.lineBreaks = lines_;
        out_.empty = n_ == start_;
        out_.endsWithBreak = !out_.empty && (s_[n_ - 1] == '\r' || s_[n_ - 1] == '\n');
        size_t got = 0;
        size_t units = 0;
        const size_t headEnd = forward(start_, width_, got, units);
        out_.headWhole = headEnd == n_;
        out_.headPoints = got;
        out_.head.resize(headEnd - start_ + 2);
        out_.head.resize(joined(start_, headEnd, out_.head.data()));
        const size_t from = back(n_, width_, got, units);
        out_.tail.resize(n_ - from + 2);
        out_.tail.resize(joined(from, n_, out_.tail.data()));
    }

    /// Where the `points` code points of the text before byte `from` begin; fewer at the block's start
    /// (`got` tells how many, `units` how many code units they take).
    size_t back(size_t from, size_t points, size_t& got, size_t& units) const
    {
        size_t p = from;
        units = 0;
        for (got = 0; got < points && p > start_;) {
            if (points - got >= 8 && p - start_ >= 8 && printable(load8(s_ + p - 8))) {
                p -= 8;
                got += 8;
                units += 8;
                continue;
            }
            if (s_[p - 1] == '\n' && p - 1 > start_ && s_[p - 2] == '\r') {
                p -= 2;
            } else if (s_[p - 1] < 0x80 || encoding_ != Encoding::Utf8) {
                --p;
            } else {
                const size_t end = p;
                --p;
                while ((s_[p] & 0xC0) == 0x80)
                    --p;
                units += end - p == 4 ? 1 : 0; // a pair
            }
            ++got;
            ++units;
        }
        return p;
    }

    /// Where the `points` code points of the text from byte `from` on end; fewer at the block's end
    /// (`got` tells how many, `units` how many code units they take).
    size_t forward(size_t from, size_t points, size_t& got, size_t& units) const
    {
        size_t p = from;
        units = 0;
        for (got = 0; got < points && p < n_;) {
            if (points - got >= 8 && n_ - p >= 8 && printable(load8(s_ + p))) {
                p += 8;
                got += 8;
                units += 8;
                continue;
            }
            const size_t length
                = s_[p] == '\r' && p + 1 < n_ && s_[p + 1] == '\n' ? 2 : sequenceLength(s_[p]);
            p += length;
            units += length == 4 ? 2 : 1;
            ++got;
        }
        return p;
    }

    /// The code units of the text of bytes [from, to) as the contexts show it (see `joined`).
    size_t textUnits(size_t from, size_t to) const
    {
        size_t units = 0;
        for (size_t p = from; p < to;) {
            if (to - p >= 8 && printable(load8(s_ + p))) {
                p += 8;
                units += 8;
            } else if (s_[p] == '\r' && p + 1 < to && s_[p + 1] == '\n') {
                p += 2;
                ++units;
            } else {
                const size_t length = sequenceLength(s_[p]);
                p += length;
                units += length == 4 ? 2 : 1;
            }
        }
        return units;
    }

    /// Writes the text of bytes [from, to) to `out` as the contexts show it, which has room for as many
    /// code units as bytes and two more; returns the number of code units.
    size_t joined(size_t from, size_t to, char16_t* out) const
    {
        char16_t* q = out;
        for (size_t p = from; p < to;) {
            const uint8_t c = s_[p];
            if (to - p >= 8 && widen8(s_ + p, q)) {
                p += 8;
                q += 8;
            } else if (c >= 0x20 && c < 0x80) {
                *q++ = c;
                ++p;
            } else if (c == '\r') {
                *q++ = u' ';
                p += p + 1 < to && s_[p + 1] == '\n' ? 2 : 1;
            } else if (c < 0x80) {
                *q++ = c == '\n' || c == '\t' ? u' ' : static_cast<char16_t>(c);
                ++p;
            } else {
                size_t next = p + 1;
                while (next < to && s_[next] >= 0x80)
                    ++next;
                q += decode(p, next, q);
                p = next;
            }
        }
        return static_cast<size_t>(q - out);
    }

    /// Decodes the bytes [from, to), whole characters, to `out`, which has room for as many code units as
    /// bytes and two more; returns the number of code units.
    size_t decode(size_t from, size_t to, char16_t* out) const
    {
        Decoder decoder(TextLayout { encoding_, 0, 0, {} }, bytes_.substr(from, to - from));
        const size_t capacity = to - from + 2;
        size_t units = 0;
        for (size_t got; (got = decoder.next(out + units, capacity - units)) != 0;)
            units += got;
        return units;
    }

    const uint8_t* const s_;
    const size_t n_;
    const std::string_view bytes_;
    const size_t start_; // where the block's text starts: after the LF of a CR LF begun before it
    const bool afterCr_;
    const Encoding encoding_;
    const std::u16string_view type_;
    const bool fold_;
    const size_t width_;
    const uint32_t file_;
    const TokenUnits& units_;
    KwicBlock& out_;
    const bool letterType_; // see `candidates`
    size_t open_ = SIZE_MAX; // where the run that goes on into the next window began
    bool openHigh_ = false; // whether that run holds a byte of 80 or above so far
    uint64_t previousLetter_ = 0; // the byte before the window is an ASCII letter
    uint64_t lines_ = 0; // line breaks before the window searched
    size_t base_ = 0; // where the window searched starts
    uint64_t breaks_ = 0; // its line breaks, one bit each (see `run`)
    std::vector<Found>& found_ = foundOnThisThread(); // the hits, before their texts are made
    std::u16string run_; // a run decoded
};

} // namespace

void searchBlockBytes(std::string_view bytes, Encoding encoding, bool afterCr, const KwicBytesQuery& query,
    KwicBlock& out, const std::function<void()>& beforeStretch)
{
    BlockSearch(bytes, encoding, afterCr, query, out).run(beforeStretch);
}

void KwicJoin::startFile()
{
    start_ = hits_.mark();
    open_ = true;
    lineBase_ = 0;
    carry_.clear();
    endsWithBreak_ = false;
    pending_.clear();
}

void KwicJoin::block(KwicBlock& block)
{
    const size_t base = hits_.size();
    hits_.append(std::move(block.hits), lineBase_);
    lineBase_ += block.lineBreaks;

    // The right contexts that reached the end of the text before run on into this block.
    size_t kept = 0;
    for (size_t i = 0; i < pending_.size(); ++i) {
        Pending& pending = pending_[i];
        size_t taken = 0;
        const size_t units = firstPoints(block.head, width_ - pending.points, taken);
        pending.text.append(block.head, 0, units);
        pending.points += taken;
        if (taken < block.headPoints || !block.headWhole)
            hits_.setRight(pending.hit, pending.text);
        else if (kept++ != i)
            pending_[kept - 1] = std::move(pending);
    }
    pending_.resize(kept);

    if (!carry_.empty()) {
        for (const KwicBlock::ShortLeft& left : block.shortLefts) {
            const size_t hit = base + left.hit;
            scratch_.assign(carry_, lastPoints(carry_, left.missing));
            scratch_.append(hits_[hit].left());
            hits_.setLeft(hit, scratch_);
        }
    }
    for (KwicBlock::OpenRight& right : block.openRights)
        pending_.push_back({ base + right.hit, right.points, std::move(right.text) });

    if (!block.empty) {
        carry_ += block.tail;
        carry_.erase(0, lastPoints(carry_, width_));
        endsWithBreak_ = block.endsWithBreak;
    }
}

void KwicJoin::endFile()
{
    for (Pending& pending : pending_) {
        // The text's last line break joins no line after it.
        if (endsWithBreak_ && !pending.text.empty())
            pending.text.pop_back();
        hits_.setRight(pending.hit, pending.text);
    }
    pending_.clear();
    open_ = false;
}

void KwicJoin::dropFile()
{
    if (open_)
        hits_.rollBack(start_);
    pending_.clear();
    open_ = false;
}

} // namespace orvalis
