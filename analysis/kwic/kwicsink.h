// Where the hits of a keyword-in-context search go as they are found, in file order and text order:
// into the lines of a file or a stream, never all held, or into `KwicHits`, up to a limit of memory.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/files/namelist.h"
#include "analysis/kwic/kwichits.h"

namespace orvalis {

inline constexpr char kKwicHeader[] = "File\tLine\tLeft\tKeyword\tRight";

/// A hit as it is handed on: its texts in UTF-8 as the contexts show them, laid out as the end of its
/// line: a tab, the left context, a tab, the keyword, a tab, the right context and LF.
struct KwicHitText
{
    uint32_t file = 0;
    uint64_t line = 0;
    std::string_view record;
    size_t leftLength = 0;
    size_t keywordLength = 0;
    /// Its place among the tokens of its file, from 0, counted as the word counting counts them; given
    /// when the search counts positions (`KwicOptions::positions`).
    uint64_t token = 0;

    std::string_view left() const { return record.substr(1, leftLength); }
    std::string_view keyword() const { return record.substr(2 + leftLength, keywordLength); }
    std::string_view right() const
    {
        return record.substr(3 + leftLength + keywordLength, record.size() - 4 - leftLength - keywordLength);
    }
};

/// Lays out a hit's texts as `KwicHitText::record` in `out`, which it replaces.
void kwicRecord(std::string& out, std::string_view left, std::string_view keyword, std::string_view right);

/// Hits already in the window's form, made for one block on the thread that searched it: the hits,
/// their lines counted from the block's start, and for each the bytes of its record (see
/// `KwicHitText`), by which the memory they take is reckoned, and its token counted from the block's
/// start.
struct KwicKeptHits
{
    KwicHits hits;
    std::vector<size_t> recordBytes;
    std::vector<uint64_t> tokens;

    /// Adds a hit, its texts converted to UTF-16.
    void add(const KwicHitText& hit);
    void clear();
};

/// Adds a hit to `hits`, its texts converted to UTF-16 end to end.
void addHitText(KwicHits& hits, const KwicHitText& hit);

class KwicSink
{
public:
    virtual ~KwicSink() = default;

    /// The hits of file `file` follow.
    virtual void startFile(uint32_t file) = 0;
    virtual void hit(const KwicHitText& hit) = 0;
    /// True when the hits given since `startFile` can still be forgotten with `dropFile`; when false, the
    /// search holds back the hits of a file until it knows they count.
    virtual bool dropsFiles() const = 0;
    /// Forgets the hits given since `startFile` (only when `dropsFiles`).
    virtual void dropFile() { }
    /// The hits of the file started last count, and its text ended after `tokens` tokens: counted when
    /// the search counts positions (`KwicOptions::positions`), else not to be relied on. A file that is
    /// dropped, or that fails, has no end.
    virtual void endFile(uint64_t /*tokens*/) { }
    /// True when no more hits are wanted: the search stops.
    virtual bool full() const { return false; }
    /// True when the sink takes hits made ahead in `KwicKeptHits` (`keep`), as they would come to `hit`.
    virtual bool keepsHits() const { return false; }
    /// Takes hits [from, from + count) of `kept`, `lineBase` added to their lines and `tokenBase` to
    /// their tokens, as `hit` would take them; their texts stay in `kept` until `adopt`.
    virtual void keep(const KwicKeptHits& /*kept*/, size_t /*from*/, size_t /*count*/, uint64_t /*lineBase*/,
        uint64_t /*tokenBase*/)
    {
    }
    /// Takes over the texts of the hits kept from `kept`, which is left empty.
    virtual void adopt(KwicKeptHits& /*kept*/) { }
};

/// The most hits that the window keeps, and the most memory that they may take: the hits past either
/// limit are left out, and the window says so (`kwicLimitNote`).
inline constexpr size_t kMaxWindowHits = 1000000;
inline constexpr size_t kWindowHitsMemory = size_t { 1 } << 30;

/// The window's note when it keeps only the first `kept` hits.
std::u16string kwicLimitNote(size_t kept);

/// Keeps the hits in `KwicHits`, converted to UTF-16, until they take about `memoryLimit` bytes or
/// number `hitLimit` (0: no limit); then it is `full`, the hits past the limit left out.
class KwicHitsSink : public KwicSink
{
public:
    explicit KwicHitsSink(KwicHits& hits, size_t memoryLimit = 0, size_t hitLimit = 0)
        : hits_(hits)
        , limit_(memoryLimit)
        , hitLimit_(hitLimit)
    {
    }

    void startFile(uint32_t file) override;
    void hit(const KwicHitText& hit) override;
    bool dropsFiles() const override { return true; }
    void dropFile() override;
    bool full() const override { return full_; }
    bool keepsHits() const override { return true; }
    void keep(
        const KwicKeptHits& kept, size_t from, size_t count, uint64_t lineBase, uint64_t tokenBase) override;
    void adopt(KwicKeptHits& kept) override;
    /// True when some hits were left out.
    bool limited() const { return full_; }

private:
    /// Counts a hit against the limits, `hits` kept before it; false (and full) when it is past them.
    bool fits(size_t hits, size_t recordBytes);

    KwicHits& hits_;
    const size_t limit_;
    const size_t hitLimit_;
    size_t used_ = 0;
    KwicHits::Mark start_;
    size_t usedAtStart_ = 0;
    bool full_ = false;
    bool taken_ = false; // hits were kept from the `KwicKeptHits` that `adopt` takes next
};

/// Writes the header line and the line of each hit, each with its LF, through `write`, in pieces of a
/// few hundred kilobytes. `names` is the (cleaned) name list that the hits' file indexes point into.
class KwicLineSink : public KwicSink
{
public:
    KwicLineSink(const NameList& names, std::function<void(std::string_view bytes)> write);

    void startFile(uint32_t file) override;
    void hit(const KwicHitText& hit) override;
    bool dropsFiles() const override { return false; }
    /// Writes what is left.
    void finish();

private:
    const NameList& names_;
    const std::function<void(std::string_view bytes)> write_;
    std::string out_;
    std::string prefix_; // the file's name and a tab
};

/// Hands a file's hits on to a sink, and where the sink cannot forget them, only once they are known to
/// count: while the file may still turn out not to be the UTF-8 it looks like, its hits are held back, up
/// to a few megabytes; past that, `settle` is asked to read ahead and tell whether they count.
class KwicFileGate
{
public:
    explicit KwicFileGate(KwicSink& sink)
        : sink_(sink)
    {
    }

    /// `settled`: the hits of the file count as they come.
    void startFile(uint32_t file, bool settled, std::function<bool()> settle);
    void hit(const KwicHitText& hit);
    /// The file's hits count; its text ended after `tokens` tokens (see `KwicSink::endFile`).
    void endFile(uint64_t tokens);
    /// They do not.
    void dropFile();
    bool full() const { return sink_.full(); }
    /// True when the sink takes hits made ahead (see `KwicSink::keepsHits`).
    bool sinkKeepsHits() const { return sink_.keepsHits(); }
    /// True when hits made ahead can be handed on now with `keep` (none are held back).
    bool keepsHits() const { return !holding_ && !doomed_ && sink_.keepsHits(); }
    void keep(const KwicKeptHits& kept, size_t from, size_t count, uint64_t lineBase, uint64_t tokenBase)
    {
        sink_.keep(kept, from, count, lineBase, tokenBase);
    }
    void adopt(KwicKeptHits& kept) { sink_.adopt(kept); }

private:
    struct Held
    {
        uint64_t line;
        size_t at;
        size_t size;
        size_t leftLength;
        size_t keywordLength;
        uint64_t token;
    };

    void release();

    KwicSink& sink_;
    uint32_t file_ = 0;
    bool holding_ = false;
    bool doomed_ = false; // they will not count: they are not even held
    std::function<bool()> settle_;
    std::string held_;
    std::vector<Held> heldHits_;
};

} // namespace orvalis
