#include "analysis/kwic/kwicbytes.h"

#include <array>
#include <bit>
#include <cstring>

#include "analysis/text/bytemasks.h"
#include "analysis/text/tokenunits.h"
#include "analysis/text/utf.h"
#include "analysis/text/wordruns.h"

namespace orvalis {

namespace {

constexpr size_t kWindow = kMaskWindow;
constexpr size_t kStretch = size_t { 1 } << 16; // bytes searched between calls of `beforeStretch`
constexpr uint64_t kEachByte = 0x0101010101010101u;

uint64_t load8(const uint8_t* p)
{
    uint64_t bytes;
    std::memcpy(&bytes, p, 8);
    return bytes;
}

/// True when all 8 bytes are ASCII characters from 20 to 7F: each one code point, shown as it stands.
constexpr bool printable(uint64_t bytes)
{
    // A byte below 20 borrows, setting its top bit; so does any byte of 80 and above.
    return ((bytes | (bytes - 0x20 * kEachByte)) & (0x80 * kEachByte)) == 0;
}

/// True when none of the 8 bytes is below 20: in UTF-8, they are shown as they stand.
constexpr bool noControls(uint64_t bytes)
{
    return ((bytes - 0x20 * kEachByte) & ~bytes & (0x80 * kEachByte)) == 0;
}

bool isContinuation(char c)
{
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

/// The bytes that the first `points` code points of the UTF-8 `text` take (fewer points when it is
/// shorter); `taken` is told how many points that is.
size_t firstPoints(std::string_view text, size_t points, size_t& taken)
{
    size_t i = 0;
    for (taken = 0; taken < points && i < text.size(); ++taken) {
        ++i;
        while (i < text.size() && isContinuation(text[i]))
            ++i;
    }
    return i;
}

/// Where the last `points` code points of the UTF-8 `text` begin (its start when it is shorter).
size_t lastPoints(std::string_view text, size_t points)
{
    size_t i = text.size();
    for (size_t n = 0; n < points && i > 0; ++n) {
        --i;
        while (i > 0 && isContinuation(text[i]))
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

/// The bits set; most windows of text hold no line break or one, counted without a call where the
/// processor's instruction is not at hand.
unsigned countBits(uint64_t bits)
{
#if defined(__POPCNT__)
    return static_cast<unsigned>(std::popcount(bits));
#else
    if ((bits & (bits - 1)) == 0)
        return bits != 0 ? 1 : 0;
    return static_cast<unsigned>(std::popcount(bits));
#endif
}

bool isAsciiLetter(uint8_t c)
{
    return (c | 0x20) >= 'a' && (c | 0x20) <= 'z';
}

/// Where in the word type `type` (ASCII letters, lower case when `fold`) the letter lies that is least
/// common in text, so that the search stops at as few places as it can: a capital before any small
/// letter, the small ones by how rare they are in English.
size_t rarestLetter(std::u16string_view type, bool fold)
{
    static constexpr char kByFrequency[] = "etaoinshrdlcumwfgypbvkjxqz"; // most common first
    size_t best = 0;
    int bestRank = -1;
    for (size_t i = 0; i < type.size(); ++i) {
        const char16_t c = type[i];
        int rank = 100; // a capital, which case-sensitive text holds more rarely than any small letter
        if (fold || (c >= u'a' && c <= u'z'))
            rank = static_cast<int>(std::string_view(kByFrequency).find(static_cast<char>(c | 0x20)));
        if (rank > bestRank) {
            bestRank = rank;
            best = i;
        }
    }
    return best;
}

} // namespace

/// Searches one block: the runs of bytes that may belong to a token, found 64 bytes at a time, are
/// compared with the word type (a run of ASCII letters as it stands, any other run decoded and cut as
/// decoded text is); a word type of ASCII letters is looked for by its first letter alone. Each hit's
/// record is made at once from the bytes.
struct KwicBlockSearch::Impl
{
    const uint8_t* s_ = nullptr;
    size_t n_ = 0;
    std::string_view bytes_;
    size_t start_ = 0; // where the block's text starts: after the LF of a CR LF begun before it
    Encoding encoding_ = Encoding::Utf8;
    std::u16string_view type_;
    bool fold_ = false;
    size_t width_ = 0;
    const TokenUnits* units_ = nullptr;
    bool letterType_ = false; // see `candidates`
    bool counting_ = false; // every token is counted, for the hits' places
    uint64_t tokens_ = 0; // the tokens before the run cut last (when counting)
    size_t rare_ = 0; // where its rarest letter stands in the word type
    size_t counted_ = 0; // the line breaks before it are in `lines_` (for a word type of letters)

    // Where the search stands, between stretches.
    size_t next_ = 0; // the window to search next
    uint64_t previousCr_ = 0; // the window before ended with CR
    ByteRunCutter cutter_;
    uint64_t lines_ = 0; // line breaks before the window searched
    size_t base_ = 0; // where the window searched starts
    uint64_t breaks_ = 0; // its line breaks, one bit each (see `resume`)
    KwicBlock* out_ = nullptr;
    std::u16string run_; // a run decoded
    std::u16string decoded_;

    void start(
        std::string_view bytes, Encoding encoding, bool afterCr, const KwicBytesQuery& query, KwicBlock& out)
    {
        s_ = reinterpret_cast<const uint8_t*>(bytes.data());
        n_ = bytes.size();
        bytes_ = bytes;
        start_ = afterCr && n_ != 0 && s_[0] == '\n' ? 1 : 0;
        encoding_ = encoding;
        type_ = query.type;
        fold_ = query.fold;
        width_ = query.width;
        units_ = &tokenUnits(query.fold);
        counting_ = query.positions;
        tokens_ = 0;
        // Passing over the text between the hits counts no tokens.
        letterType_ = !counting_ && isLetterType(query.type, query.fold);
        rare_ = letterType_ ? rarestLetter(query.type, query.fold) : 0;
        counted_ = 0;
        next_ = 0;
        previousCr_ = afterCr ? 1 : 0;
        cutter_ = ByteRunCutter();
        lines_ = 0;
        base_ = 0;
        breaks_ = 0;
        out_ = &out;
        out.complete = false;
        out.records.clear();
        out.hits.clear();
        ends(out);
    }

    void resume(size_t budget, KwicBlock& out, const std::function<void()>& beforeStretch)
    {
        out_ = &out;
        out.records.clear();
        out.hits.clear();
        uint8_t last[kWindow];
        const uint8_t rare = letterType_ ? static_cast<uint8_t>(type_[rare_]) : 0;
        const uint8_t caseBit = fold_ ? 0x20 : 0;
        while (next_ < n_) {
            const size_t base = next_;
            if (base % kStretch == 0)
                beforeStretch();
            if (letterType_) {
                // The windows without the rare letter are passed over, up to the stretch's end.
                const size_t stop = std::min(n_, (base / kStretch + 1) * kStretch);
                if (const size_t passed = windowsWithout(s_ + base, stop - base, rare, caseBit);
                    passed != 0) {
                    next_ += passed;
                    continue;
                }
            }
            const uint8_t* const window = maskWindowAt(s_, n_, base, last);
            base_ = base;
            next_ += kWindow;
            if (letterType_) {
                // The lines are counted only up to the hits, and at the end.
                if (const uint64_t at = bytesEqual(window, rare, caseBit))
                    candidates(at);
            } else {
                // A line break is counted at its CR, or at an LF that follows no CR.
                const ByteMasks m = classifyBytes<true>(window);
                breaks_ = m.cr | (m.lf & ~(m.cr << 1 | previousCr_));
                previousCr_ = m.cr >> 63;
                cutter_.window(
                    base, m, [this](size_t begin, size_t end, bool high) { token(begin, end, high); });
                lines_ += countBits(breaks_);
            }
            if (out.records.size() >= budget && next_ < n_)
                return;
        }
        if (letterType_) {
            countLinesTo(n_);
        } else {
            base_ = n_;
            breaks_ = 0;
            cutter_.finish(n_, [this](size_t begin, size_t end, bool high) { token(begin, end, high); });
        }
        out.lineBreaks = lines_;
        out.tokens = tokens_;
        out.complete = true;
    }

    /// A word type of ASCII letters that no token holding other characters can match: its hits are
    /// where its rarest letter (`at`, one bit a byte of the window) stands with the rest of it around,
    /// and the characters around are no word characters.
    void candidates(uint64_t at)
    {
        const size_t length = type_.size();
        const uint8_t caseBit = fold_ ? 0x20 : 0;
        for (; at != 0; at &= at - 1) {
            const size_t where = base_ + static_cast<size_t>(std::countr_zero(at));
            if (where < start_ + rare_)
                continue;
            const size_t begin = where - rare_;
            const size_t end = begin + length;
            if (end > n_)
                break;
            size_t i = 0;
            while (i < length && (s_[begin + i] | caseBit) == type_[i])
                ++i;
            if (i == length && !wordCharacterBefore(begin) && !wordCharacterAt(end)) {
                countLinesTo(begin);
                found(begin, end, 0);
            }
        }
    }

    /// Counts the line breaks from where they were counted to up to byte `to`: each CR, and each LF that
    /// follows no CR.
    void countLinesTo(size_t to)
    {
        if (to > counted_) {
            const bool afterCr = counted_ == 0 ? previousCr_ != 0 : s_[counted_ - 1] == '\r';
            lines_ += countLineBreaks(s_ + counted_, to - counted_, afterCr);
            counted_ = to;
        }
        breaks_ = 0;
    }

    /// True when the character before byte `at` is a word character.
    bool wordCharacterBefore(size_t at)
    {
        if (at == start_)
            return false;
        if (s_[at - 1] < 0x80)
            return isAsciiLetter(s_[at - 1]);
        size_t from = at - 1;
        if (encoding_ == Encoding::Utf8)
            while ((s_[from] & 0xC0) == 0x80)
                --from;
        char16_t units[8];
        const size_t n = decode(from, at, units);
        return (*units_)[units[n - 1]] != 0;
    }

    /// True when the character at byte `at` is a word character.
    bool wordCharacterAt(size_t at)
    {
        if (at == n_)
            return false;
        if (s_[at] < 0x80)
            return isAsciiLetter(s_[at]);
        char16_t units[8];
        decode(at, at + sequenceLength(s_[at]), units);
        return (*units_)[units[0]] != 0;
    }

    /// The run [begin, end), which ends in the window searched.
    void token(size_t begin, size_t end, bool high)
    {
        const size_t length = type_.size();
        if (high) {
            // A code unit takes at least one byte; a shorter run is decoded only to count its tokens.
            if (counting_ || end - begin >= length)
                highRun(begin, end);
            return;
        }
        // A run of ASCII letters is one token.
        const uint64_t index = tokens_++;
        if (end - begin != length)
            return;
        // ASCII letters: with the case folded, setting bit 20 folds them.
        const uint8_t caseBit = fold_ ? 0x20 : 0;
        for (size_t i = 0; i < length; ++i)
            if ((s_[begin + i] | caseBit) != type_[i])
                return;
        found(begin, end, index);
    }

    /// A run that holds bytes beyond ASCII: decoded, and cut as decoded text is.
    void highRun(size_t begin, size_t end)
    {
        run_.resize(end - begin + 2);
        run_.resize(decode(begin, end, run_.data()));
        const char16_t* const first = run_.data();
        matchWordRuns(*units_, first, first + run_.size(), type_, tokens_,
            [&](const char16_t* from, const char16_t* to, uint64_t index) {
                found(byteAt(begin, static_cast<size_t>(from - first)),
                    byteAt(begin, static_cast<size_t>(to - first)), index);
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
        return lines_ + 1 + countBits(before);
    }

    /// Makes the record of the hit [begin, end), token `token` of the block.
    void found(size_t begin, size_t end, uint64_t token)
    {
        KwicBlock& out = *out_;
        size_t leftPoints = 0;
        const size_t from = back(begin, width_, leftPoints);
        size_t rightPoints = 0;
        const size_t to = forward(end, width_, rightPoints);
        std::string& records = out.records;
        const size_t at = records.size();
        records += '\t';
        shown(from, begin, records);
        const size_t leftLength = records.size() - at - 1;
        records += '\t';
        shown(begin, end, records);
        const size_t keywordLength = records.size() - at - 2 - leftLength;
        records += '\t';
        shown(end, to, records);
        records += '\n';
        out.hits.push_back({ lineAt(begin), at, records.size() - at, leftLength, keywordLength, leftPoints,
            rightPoints, leftPoints < width_, to == n_, token });
    }

    /// The block's head and tail, and how it ends.
    void ends(KwicBlock& out)
    {
        out.empty = n_ == start_;
        out.endsWithBreak = !out.empty && (s_[n_ - 1] == '\r' || s_[n_ - 1] == '\n');
        size_t got = 0;
        const size_t headEnd = forward(start_, width_, got);
        out.headWhole = headEnd == n_;
        out.headPoints = got;
        out.head.clear();
        shown(start_, headEnd, out.head);
        const size_t from = back(n_, width_, got);
        out.tail.clear();
        shown(from, n_, out.tail);
    }

    /// Where the `points` code points of the text before byte `from` begin; fewer at the block's start
    /// (`got` tells how many).
    size_t back(size_t from, size_t points, size_t& got) const
    {
        size_t p = from;
        for (got = 0; got < points && p > start_;) {
            if (points - got >= 8 && p - start_ >= 8 && printable(load8(s_ + p - 8))) {
                p -= 8;
                got += 8;
                continue;
            }
            if (s_[p - 1] == '\n' && p - 1 > start_ && s_[p - 2] == '\r') {
                p -= 2;
            } else if (s_[p - 1] < 0x80 || encoding_ != Encoding::Utf8) {
                --p;
            } else {
                --p;
                while ((s_[p] & 0xC0) == 0x80)
                    --p;
            }
            ++got;
        }
        return p;
    }

    /// Where the `points` code points of the text from byte `from` on end; fewer at the block's end
    /// (`got` tells how many).
    size_t forward(size_t from, size_t points, size_t& got) const
    {
        size_t p = from;
        for (got = 0; got < points && p < n_;) {
            if (points - got >= 8 && n_ - p >= 8 && printable(load8(s_ + p))) {
                p += 8;
                got += 8;
                continue;
            }
            p += s_[p] == '\r' && p + 1 < n_ && s_[p + 1] == '\n' ? 2 : sequenceLength(s_[p]);
            ++got;
        }
        return p;
    }

    /// Appends the text of bytes [from, to) to `out` in UTF-8 as the contexts show it: every line break
    /// (CR LF, CR or LF) and every tab one space.
    void shown(size_t from, size_t to, std::string& out)
    {
        const bool utf8 = encoding_ == Encoding::Utf8;
        const size_t at = out.size();
        out.resize(at + (to - from));
        char* q = out.data() + at;
        for (size_t p = from; p < to;) {
            const uint8_t c = s_[p];
            if (to - p >= 8) {
                const uint64_t eight = load8(s_ + p);
                if (utf8 ? noControls(eight) : printable(eight)) {
                    std::memcpy(q, s_ + p, 8);
                    p += 8;
                    q += 8;
                    continue;
                }
            }
            if (c >= 0x20 && (c < 0x80 || utf8)) {
                *q++ = static_cast<char>(c);
                ++p;
            } else if (c == '\r') {
                *q++ = ' ';
                p += p + 1 < to && s_[p + 1] == '\n' ? 2 : 1;
            } else if (c < 0x80) {
                *q++ = c == '\n' || c == '\t' ? ' ' : static_cast<char>(c);
                ++p;
            } else {
                // Windows-1252: the run beyond ASCII decoded, and written as UTF-8.
                size_t next = p + 1;
                while (next < to && s_[next] >= 0x80)
                    ++next;
                decoded_.resize(next - p + 2);
                decoded_.resize(decode(p, next, decoded_.data()));
                const size_t done = static_cast<size_t>(q - out.data());
                out.resize(done);
                appendUtf8(out, decoded_);
                const size_t written = out.size();
                out.resize(written + (to - next));
                q = out.data() + written;
                p = next;
            }
        }
        out.resize(static_cast<size_t>(q - out.data()));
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
};

KwicBlockSearch::KwicBlockSearch()
    : impl_(std::make_unique<Impl>())
{
}

KwicBlockSearch::~KwicBlockSearch() = default;
KwicBlockSearch::KwicBlockSearch(KwicBlockSearch&&) noexcept = default;
KwicBlockSearch& KwicBlockSearch::operator=(KwicBlockSearch&&) noexcept = default;

void KwicBlockSearch::start(
    std::string_view bytes, Encoding encoding, bool afterCr, const KwicBytesQuery& query, KwicBlock& out)
{
    impl_->start(bytes, encoding, afterCr, query, out);
}

void KwicBlockSearch::resume(size_t budget, KwicBlock& out, const std::function<void()>& beforeStretch)
{
    impl_->resume(budget, out, beforeStretch);
}

// ---- Joining ----

void KwicJoin::startFile(uint32_t file, std::function<bool()> settle)
{
    file_ = file;
    open_ = true;
    lineBase_ = 0;
    tokenBase_ = 0;
    carry_.clear();
    endsWithBreak_ = false;
    waiting_.clear();
    gate_.startFile(file, false, std::move(settle));
}

void KwicJoin::beginBlock(const KwicBlock& block)
{
    // The right contexts that reached the end of the text before run on into this block.
    for (Waiting& waiting : waiting_) {
        if (!waiting.open)
            continue;
        size_t taken = 0;
        const size_t bytes = firstPoints(block.head, width_ - waiting.rightPoints, taken);
        waiting.right.append(block.head, 0, bytes);
        waiting.rightPoints += taken;
        if (taken < block.headPoints || !block.headWhole)
            waiting.open = false;
    }
    flush();
}

void KwicJoin::hits(const KwicBlock& block, KwicKeptHits* kept)
{
    const bool keeps = kept != nullptr && gate_.keepsHits();
    size_t run = 0; // hits made ahead that go to the sink as they are, not handed on yet
    size_t runFrom = 0;
    const auto keepRun = [&] {
        if (run != 0)
            gate_.keep(*kept, runFrom, run, lineBase_, tokenBase_);
        run = 0;
    };
    for (size_t i = 0; i < block.hits.size(); ++i) {
        const KwicBlock::Hit& hit = block.hits[i];
        const uint64_t line = lineBase_ + hit.line;
        const uint64_t token = tokenBase_ + hit.token;
        const std::string_view record = std::string_view(block.records).substr(hit.at, hit.size);
        const bool leftDone = !hit.shortLeft || carry_.empty();
        if (waiting_.empty() && !hit.openRight && leftDone) {
            if (!keeps) {
                gate_.hit({ file_, line, record, hit.leftLength, hit.keywordLength, token });
            } else if (run++ == 0) {
                runFrom = i;
            }
            continue;
        }
        keepRun();
        const KwicHitText text { file_, line, record, hit.leftLength, hit.keywordLength, token };
        Waiting waiting { line, std::string(), std::string(text.keyword()), std::string(text.right()),
            hit.rightPoints, hit.openRight, token };
        if (!leftDone)
            waiting.left.assign(carry_, lastPoints(carry_, width_ - hit.leftPoints));
        waiting.left += text.left();
        waiting_.push_back(std::move(waiting));
        flush();
    }
    keepRun();
    if (kept != nullptr)
        gate_.adopt(*kept);
}

void KwicJoin::endBlock(const KwicBlock& block)
{
    lineBase_ += block.lineBreaks;
    tokenBase_ += block.tokens;
    if (!block.empty) {
        carry_ += block.tail;
        carry_.erase(0, lastPoints(carry_, width_));
        endsWithBreak_ = block.endsWithBreak;
    }
}

void KwicJoin::flush()
{
    while (!waiting_.empty() && !waiting_.front().open) {
        const Waiting& waiting = waiting_.front();
        kwicRecord(scratch_, waiting.left, waiting.keyword, waiting.right);
        gate_.hit(
            { file_, waiting.line, scratch_, waiting.left.size(), waiting.keyword.size(), waiting.token });
        waiting_.pop_front();
    }
}

void KwicJoin::endFile()
{
    for (Waiting& waiting : waiting_) {
        // The text's last line break joins no line after it.
        if (waiting.open && endsWithBreak_ && !waiting.right.empty())
            waiting.right.pop_back();
        waiting.open = false;
    }
    flush();
    gate_.endFile(tokenBase_);
    open_ = false;
}

void KwicJoin::dropFile()
{
    if (open_)
        gate_.dropFile();
    waiting_.clear();
    open_ = false;
}

} // namespace orvalis
