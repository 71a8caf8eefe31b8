/*
 * Carries hits from the search to where they are kept: converted to UTF-16 in `KwicHits`, or
 * written out as tab-separated lines. `KwicFileGate` stands before the sink and holds back the
 * records of an unsettled file when the sink cannot forget them. For each file, `startFile` comes
 * first, then the hits, then `endFile` or `dropFile`. Hits made ahead in `KwicKeptHits` come in
 * through `keep`, and `adopt` must follow before their buffers are used again.
 */
#include "analysis/kwic/kwicsink.h"

#include <charconv>
#include <string>
#include <utility>

#include "analysis/text/utf.h"

namespace orvalis {

namespace {

constexpr size_t kWritePiece = size_t { 256 } << 10;
constexpr size_t kMostHeld = size_t { 4 } << 20; // bytes of hits held back before the file is settled

} // namespace

void kwicRecord(std::string& out, std::string_view left, std::string_view keyword, std::string_view right)
{
    out.clear();
    // The 4 is for three tabs and the LF, the same 4 that `KwicHitText::right` subtracts to find
    // its length.
    out.reserve(left.size() + keyword.size() + right.size() + 4);
    out += '\t';
    out += left;
    out += '\t';
    out += keyword;
    out += '\t';
    out += right;
    out += '\n';
}

std::u16string kwicLimitNote(size_t kept)
{
    return u"Only the first " + fromUtf8(std::to_string(kept)) + u" hits are shown: the window holds at most "
        + fromUtf8(std::to_string(kMaxWindowHits)) + u" hits, or as many as fit in "
        + fromUtf8(std::to_string(kWindowHitsMemory >> 30)) + u" GB. orvalis-cli kwic writes them all.";
}

void KwicHitsSink::startFile(uint32_t)
{
    start_ = hits_.mark();
    usedAtStart_ = used_;
}

void addHitText(KwicHits& hits, const KwicHitText& hit)
{
    // The three texts converted end to end into the hits' own room, which a byte never outgrows.
    char16_t* const text = hits.textRoom(hit.record.size());
    // Each text starts where the last one ended, counted in code units: "é" is 2 bytes but 1 unit,
    // so the record's byte lengths would not do as offsets.
    const size_t left = fromUtf8(hit.left(), text);
    const size_t keyword = fromUtf8(hit.keyword(), text + left);
    const size_t right = fromUtf8(hit.right(), text + left + keyword);
    hits.keepTexts(left + keyword + right);
    hits.addKept(hit.file, hit.line, text, left, left + keyword, right);
}

void KwicKeptHits::add(const KwicHitText& hit)
{
    addHitText(hits, hit);
    recordBytes.push_back(hit.record.size());
    tokens.push_back(hit.token);
}

void KwicKeptHits::clear()
{
    hits.clear();
    recordBytes.clear();
    tokens.clear();
}

bool KwicHitsSink::fits(size_t hits, size_t recordBytes)
{
    // A hit, its place in an order and its texts; a byte never gives more than one code unit.
    const size_t bytes = sizeof(KwicHit) + sizeof(uint32_t) + 2 * recordBytes;
    // The first hit refused sets `full_`, and the callers then take no more, so the hits kept have
    // no gaps. With a `hitLimit_` of 3, hits 0 to 2 pass and the fourth is refused.
    if ((limit_ != 0 && used_ + bytes > limit_) || (hitLimit_ != 0 && hits >= hitLimit_)) {
        full_ = true;
        return false;
    }
    used_ += bytes;
    return true;
}

void KwicHitsSink::hit(const KwicHitText& hit)
{
    if (!full_ && fits(hits_.size(), hit.record.size()))
        addHitText(hits_, hit);
}

void KwicHitsSink::keep(const KwicKeptHits& kept, size_t from, size_t count, uint64_t lineBase, uint64_t)
{
    if (full_)
        return;
    // Counted against the limits one by one, as `hit` counts them, then moved in together.
    size_t n = 0;
    // `hits_` does not grow until `appendRange`, so the `n` hits already counted are added here.
    while (n < count && fits(hits_.size() + n, kept.recordBytes[from + n]))
        ++n;
    hits_.appendRange(kept.hits, from, n, lineBase);
    taken_ = taken_ || n != 0;
}

void KwicHitsSink::adopt(KwicKeptHits& kept)
{
    // Hits appended by `keep` still point into the texts of `kept`, so these must be taken over
    // before the clear below.
    if (taken_)
        hits_.adoptTexts(kept.hits);
    taken_ = false;
    kept.clear();
}

void KwicHitsSink::dropFile()
{
    hits_.rollBack(start_);
    used_ = usedAtStart_;
    full_ = false;
}

KwicLineSink::KwicLineSink(const NameList& names, std::function<void(std::string_view bytes)> write)
    : names_(names)
    , write_(std::move(write))
{
    out_.reserve(kWritePiece + 4096);
    out_ = kKwicHeader;
    out_ += '\n';
}

void KwicLineSink::startFile(uint32_t file)
{
    prefix_ = toUtf8(names_[file]); // a byte that is no UTF-8 shows as U+FFFD
    prefix_ += '\t';
}

void KwicLineSink::hit(const KwicHitText& hit)
{
    out_ += prefix_;
    char number[24];
    // A 64-bit number has at most 20 digits, so it fits and `error` needs no check.
    const auto [end, error] = std::to_chars(number, number + sizeof number, hit.line);
    out_.append(number, end);
    out_ += hit.record;
    if (out_.size() >= kWritePiece) {
        write_(out_);
        out_.clear();
    }
}

void KwicLineSink::finish()
{
    if (!out_.empty())
        write_(out_);
    out_.clear();
}

void KwicFileGate::startFile(uint32_t file, bool settled, std::function<bool()> settle)
{
    file_ = file;
    holding_ = !settled && !sink_.dropsFiles();
    doomed_ = false;
    settle_ = std::move(settle);
    held_.clear();
    heldHits_.clear();
    sink_.startFile(file);
}

void KwicFileGate::hit(const KwicHitText& hit)
{
    if (doomed_)
        return;
    if (!holding_) {
        sink_.hit(hit);
        return;
    }
    // An offset rather than a view, since `held_` may move its bytes as it grows.
    heldHits_.push_back(
        { hit.line, held_.size(), hit.record.size(), hit.leftLength, hit.keywordLength, hit.token });
    held_ += hit.record;
    if (held_.size() < kMostHeld)
        return;
    // Asked at most once per file: afterwards hits either pass straight through or are ignored.
    if (settle_())
        release();
    else
        doomed_ = true;
    held_.clear();
    heldHits_.clear();
}

void KwicFileGate::release()
{
    holding_ = false;
    for (const Held& held : heldHits_)
        sink_.hit({ file_, held.line, std::string_view(held_).substr(held.at, held.size), held.leftLength,
            held.keywordLength, held.token });
    held_.clear();
    heldHits_.clear();
}

void KwicFileGate::endFile(uint64_t tokens)
{
    if (doomed_)
        return;
    release();
    sink_.endFile(tokens);
}

void KwicFileGate::dropFile()
{
    held_.clear();
    heldHits_.clear();
    doomed_ = false;
    holding_ = false;
    if (sink_.dropsFiles())
        sink_.dropFile();
}

} // namespace orvalis
