#include "analysis/frequencylists/frequencylistreader.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <exception>
#include <memory>
#include <memory_resource>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

#include <unicode/utf8.h>

#include "analysis/base/error.h"
#include "analysis/base/workerpool.h"
#include "analysis/files/fileaccess.h"
#include "analysis/memory/largememory.h"
#include "analysis/reading/textblock.h"
#include "analysis/reading/textdecoding.h"
#include "analysis/text/numformat.h"
#include "analysis/text/utf.h"

namespace orvalis {

namespace {

// How many of the file's bytes are taken between two reports of progress.
constexpr size_t kReportStep = size_t { 4 } << 20;
// A file worth a helper thread.
constexpr size_t kWorthTwoThreads = size_t { 1 } << 20;

/// Well-formed UTF-8 (checked before), appended to `out`.
template <class String> void appendDecoded(String& out, std::string_view bytes)
{
    const size_t start = out.size();
    out.resize(start + bytes.size());
    char16_t* q = out.data() + start;
    const auto* p = reinterpret_cast<const uint8_t*>(bytes.data());
    const auto* const end = p + bytes.size();
    while (p != end) {
        if (*p < 0x80) {
            *q++ = *p++;
            continue;
        }
        int32_t i = 0;
        UChar32 c;
        U8_NEXT_UNSAFE(p, i, c);
        p += i;
        if (U_IS_BMP(c)) {
            *q++ = static_cast<char16_t>(c);
        } else {
            *q++ = static_cast<char16_t>(U16_LEAD(c));
            *q++ = static_cast<char16_t>(U16_TRAIL(c));
        }
    }
    out.resize(static_cast<size_t>(q - out.data()));
}

/// The count of a line, as `parseInteger64` reads its text: plain digits without decoding, anything
/// else (spaces, a sign, a hexadecimal prefix) through `parseInteger64` itself.
std::optional<int64_t> readCount(std::string_view bytes, std::u16string& scratch)
{
    if (bytes.empty())
        return std::nullopt;
    uint64_t value = 0;
    for (const char c : bytes) {
        if (c < '0' || c > '9') {
            scratch.clear();
            appendDecoded(scratch, bytes);
            return parseInteger64(scratch);
        }
        if (value > (static_cast<uint64_t>(INT64_MAX) - static_cast<uint64_t>(c - '0')) / 10)
            return std::nullopt;
        value = value * 10 + static_cast<uint64_t>(c - '0');
    }
    return static_cast<int64_t>(value);
}

/// Word types of a stretch of lines, decoded and hashed, on their way into the list.
struct Parsed
{
    explicit Parsed(std::pmr::memory_resource* memory = std::pmr::get_default_resource())
        : texts(memory)
        , items(memory)
    {
    }

    struct Item
    {
        uint64_t hash;
        uint32_t length; // code units in `texts`
        Count count;
    };
    std::pmr::u16string texts; // end to end
    std::pmr::vector<Item> items;
    size_t bytes = 0; // of the file, taken with them
    uint64_t lines = 0; // of the stretch
    uint64_t skipped = 0; // lines that are no type<TAB>count line
    uint64_t firstSkipped = 0; // the first of them, from 1 within the stretch; 0 for none

    void clear()
    {
        texts.clear();
        items.clear();
        bytes = 0;
        lines = skipped = firstSkipped = 0;
    }
};

/// Calls `take(type, count)` for each line of the text whose count reads as an integer of at least 1,
/// in order, and `skip(line)` (from 1) for each line that is not empty but has no tab or no integer
/// after its first tab. Lines end at CR LF, CR or LF; the last one may end without. Returns the lines.
template <class Take, class Skip>
uint64_t forEachLine(std::string_view text, std::u16string& scratch, Take&& take, Skip&& skip)
{
    uint64_t lines = 0;
    const char* p = text.data();
    const char* const end = p + text.size();
    const char* lf = nullptr; // the first LF at or after p, or the end; searched again once p passes it
    while (p != end) {
        // The line ends at the first CR or LF; CR LF counts as one break.
        if (!lf || lf < p) {
            lf = static_cast<const char*>(std::memchr(p, '\n', static_cast<size_t>(end - p)));
            if (!lf)
                lf = end;
        }
        const char* lineEnd = lf;
        if (const void* cr = std::memchr(p, '\r', static_cast<size_t>(lineEnd - p)))
            lineEnd = static_cast<const char*>(cr);
        const std::string_view line(p, static_cast<size_t>(lineEnd - p));
        p = lineEnd;
        if (p != end)
            p += (*p == '\r' && p + 1 != end && p[1] == '\n') ? 2 : 1;
        ++lines;

        const size_t tab = line.find('\t');
        if (tab != std::string_view::npos) {
            const std::optional<int64_t> number = readCount(line.substr(tab + 1), scratch);
            if (number && *number >= 1)
                take(line.substr(0, tab), static_cast<Count>(*number));
            else if (!number)
                skip(lines);
        } else if (!line.empty()) {
            skip(lines);
        }
    }
    return lines;
}

/// Decodes and hashes the word types of the lines of `text` (well-formed UTF-8), appending them to `out`.
void parseLines(std::string_view text, Parsed& out, std::u16string& scratch)
{
    const auto take = [&](std::string_view type, Count count) {
        const size_t begin = out.texts.size();
        appendDecoded(out.texts, type);
        const std::u16string_view decoded = std::u16string_view(out.texts).substr(begin);
        out.items.push_back(
            Parsed::Item { WordTypeHash {}(decoded), static_cast<uint32_t>(decoded.size()), count });
    };
    const auto skip = [&](uint64_t line) {
        if (out.skipped++ == 0)
            out.firstSkipped = out.lines + line;
    };
    out.lines += forEachLine(text, scratch, take, skip);
}

/// The skipped lines of a file, added up stretch by stretch in the file's order.
class SkipTally
{
public:
    void add(const Parsed& parsed)
    {
        if (parsed.skipped > 0 && found_.count == 0)
            found_.firstLine = linesBefore_ + parsed.firstSkipped;
        found_.count += parsed.skipped;
        linesBefore_ += parsed.lines;
    }
    SkippedLines found() const { return found_; }

private:
    SkippedLines found_;
    uint64_t linesBefore_ = 0;
};

/// Adds the parsed word types to the list in their order. Each one's slot is fetched a few word types
/// ahead, so that adding it rarely waits for memory.
void insert(FrequencyList& list, const Parsed& parsed)
{
    constexpr size_t kAhead = 16;
    const std::u16string_view texts = parsed.texts;
    const size_t n = parsed.items.size();
    for (size_t i = 0; i < std::min(n, kAhead); ++i)
        list.prefetch(parsed.items[i].hash);
    size_t at = 0;
    for (size_t i = 0; i < n; ++i) {
        if (i + kAhead < n)
            list.prefetch(parsed.items[i + kAhead].hash);
        const Parsed::Item& item = parsed.items[i];
        const std::u16string_view type = texts.substr(at, item.length);
        at += item.length;
        if (auto [entry, added] = list.emplaceHashed(type, item.hash, TCardinal { item.count }); !added)
            addTo(entry->second.H, item.count);
    }
}

/// Lines of the text, at most: its LFs, or its CRs where it has no LF.
struct LineBreaks
{
    uint64_t lf = 0;
    uint64_t cr = 0;

    void count(std::string_view text)
    {
        for (const char c : text) {
            lf += c == '\n';
            cr += c == '\r';
        }
    }
    uint64_t lines() const { return lf > 0 ? lf : cr; }
};

/// Reports the bytes taken, a few megabytes at a time.
class Progress
{
public:
    explicit Progress(const std::function<void(size_t bytes)>& onBytes)
        : onBytes_(onBytes)
    {
    }
    void taken(size_t bytes)
    {
        pending_ += bytes;
        if (onBytes_ && pending_ >= kReportStep)
            flush();
    }
    /// Reports the rest, so that the reports add up to `total` bytes.
    void finish(uint64_t total)
    {
        if (total > reported_ + pending_)
            pending_ = static_cast<size_t>(total - reported_);
        if (onBytes_ && pending_ > 0)
            flush();
    }

private:
    void flush()
    {
        const size_t n = std::exchange(pending_, 0);
        reported_ += n;
        onBytes_(n);
    }

    const std::function<void(size_t bytes)>& onBytes_;
    size_t pending_ = 0;
    uint64_t reported_ = 0;
};

/// What a first reading of the file found: whether its text is well-formed, and how large it is.
struct Survey
{
    bool malformed = false;
    uint64_t lines = 0; // at most, of the text before any U+0000
    uint64_t textBytes = 0; // of that text
    uint64_t fileBytes = 0;
};

Survey survey(const std::filesystem::path& file, size_t blockBytes, TextBlock& block)
{
    TextBlockReader reader(file, Decoding::Utf8, {});
    LineBreaks breaks;
    Survey found;
    bool ended = false;
    while (reader.next(block, blockBytes)) {
        if (ended)
            continue; // read on: malformed bytes after a U+0000 still empty the text
        ended = block.endAtNul();
        breaks.count(block.bytes());
        found.textBytes += block.bytes().size();
    }
    found.malformed = reader.malformed();
    found.lines = breaks.lines();
    found.fileBytes = reader.bytesRead();
    return found;
}

/// The second reading of a file found well-formed by the first: block by block, each parsed. A file that
/// changed in between (malformed now, or of another length) fails it.
class SecondReading
{
public:
    SecondReading(const std::filesystem::path& file, size_t blockBytes, TextBlock& block, uint64_t fileBytes)
        : reader_(file, Decoding::Utf8, {})
        , file_(file)
        , blockBytes_(blockBytes)
        , block_(block)
        , fileBytes_(fileBytes)
    {
    }

    /// Parses the next block into `parsed` (emptied first); returns false after the last one.
    bool next(Parsed& parsed)
    {
        parsed.clear();
        const bool more = reader_.next(block_, blockBytes_);
        if (!more && (reader_.malformed() || reader_.bytesRead() != fileBytes_))
            throwCannotOpen(file_, kFileChanged);
        const bool last = !more || block_.endAtNul();
        if (more)
            parseLines(block_.bytes(), parsed, scratch_);
        parsed.bytes = static_cast<size_t>(reader_.bytesRead() - read_);
        read_ = reader_.bytesRead();
        return !last;
    }

private:
    TextBlockReader reader_;
    const std::filesystem::path& file_;
    const size_t blockBytes_;
    TextBlock& block_;
    const uint64_t fileBytes_; // as the first reading found it
    std::u16string scratch_;
    uint64_t read_ = 0;
};

/// The second reading of a well-formed file: the lines of each block parsed by a helper thread while this
/// one adds the word types of the blocks before to the list, in the file's order. A few buffers go round
/// between the two, so that memory stays the same whatever the file's size.
class Pipeline
{
public:
    /// `block`: the buffer to read into, which the helper uses until the pipeline ends.
    Pipeline(const std::filesystem::path& file, size_t blockBytes, TextBlock& block, uint64_t fileBytes)
        : file_(file)
        , blockBytes_(blockBytes)
        , block_(block)
        , fileBytes_(fileBytes)
        , memory_(static_cast<char*>(allocateOnHugePages(kSlots * slotBytes(blockBytes))))
        , slots_ { Slot(memory_.get(), blockBytes), Slot(memory_.get() + slotBytes(blockBytes), blockBytes),
            Slot(memory_.get() + 2 * slotBytes(blockBytes), blockBytes) }
        , helper_(1, [this](Slot*& slot, unsigned) { produce(*slot); })
    {
        for (Slot& slot : slots_)
            helper_.push(&slot);
    }
    Pipeline(const Pipeline&) = delete;
    Pipeline& operator=(const Pipeline&) = delete;

    /// Calls `take(parsed)` for each block's word types in order; rethrows what failed in the helper.
    template <class Take> void consume(Take&& take)
    {
        for (;;) {
            Slot* const slot = helper_.take();
            if (slot->failed)
                std::rethrow_exception(slot->failed);
            take(slot->parsed);
            if (slot->last)
                return;
            helper_.push(slot); // to be filled again, after the two before it
        }
    }

private:
    static constexpr size_t kSlots = 3;

    // A slot's memory: room for the word types of a block (at most a code unit per byte) and for a
    // line every 8 bytes; only a block with more lines, or with one line longer than a block, takes more.
    static size_t slotBytes(size_t blockBytes)
    {
        return blockBytes * sizeof(char16_t) + blockBytes / 8 * sizeof(Parsed::Item) + 64;
    }

    // The slots' memory lies on huge pages, a page fault for all of it instead of one per 4 KiB.
    struct Slot
    {
        Slot(char* room, size_t blockBytes)
            : memory(room, slotBytes(blockBytes), std::pmr::new_delete_resource())
            , parsed(&this->memory)
        {
            parsed.texts.reserve(blockBytes);
            parsed.items.reserve(blockBytes / 8);
        }
        Slot(const Slot&) = delete;

        std::pmr::monotonic_buffer_resource memory;
        Parsed parsed;
        bool last = false;
        std::exception_ptr failed;
    };

    /// On the helper thread, the slots in turn.
    void produce(Slot& slot)
    {
        if (ended_) {
            slot.last = true; // taken only if the consumer reads past the end: it never does
            return;
        }
        try {
            if (!reading_)
                reading_.emplace(file_, blockBytes_, block_, fileBytes_);
            slot.last = !reading_->next(slot.parsed);
        } catch (...) {
            slot.failed = std::current_exception();
            slot.last = true;
        }
        ended_ = slot.last;
    }

    const std::filesystem::path& file_;
    const size_t blockBytes_;
    TextBlock& block_;
    const uint64_t fileBytes_;
    std::unique_ptr<char[], LargeDeleter> memory_;
    Slot slots_[kSlots];
    std::optional<SecondReading> reading_; // the helper's alone
    bool ended_ = false; // the helper's alone
    OrderedPipeline<Slot*> helper_; // last: its thread stops before the rest goes
};

/// The same on this thread alone, for a small file or a single core.
template <class Take>
void readInOrder(
    const std::filesystem::path& file, size_t blockBytes, TextBlock& block, uint64_t fileBytes, Take&& take)
{
    SecondReading reading(file, blockBytes, block, fileBytes);
    Parsed parsed;
    for (bool more = true; more;) {
        more = reading.next(parsed);
        take(parsed);
    }
}

} // namespace

SkippedLines readFrequencyListFile(FrequencyList& list, const std::filesystem::path& file,
    const std::function<void(size_t bytes)>& onBytes, size_t blockBytes)
{
    // A pipe (or what else has no size of its own) can be read only once: whole, then.
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec)) {
        const Bytes bytes = readBytes(file);
        return readFrequencyListBytes(list, bytes.view(), onBytes);
    }
    // A first reading settles whether the text counts at all (malformed UTF-8 anywhere empties it) and
    // how many word types it may bring, so that the list takes room for them once.
    TextBlock block;
    const Survey found = survey(file, blockBytes, block);
    Progress progress(onBytes);
    SkipTally skipped;
    if (!found.malformed) {
        list.reserve(list.size() + static_cast<size_t>(found.lines) + 1);
        list.reserveText(static_cast<size_t>(found.textBytes));
        const auto take = [&](const Parsed& parsed) {
            insert(list, parsed);
            skipped.add(parsed);
            progress.taken(parsed.bytes);
        };
        if (found.fileBytes >= kWorthTwoThreads && usableThreads() >= 2)
            Pipeline(file, blockBytes, block, found.fileBytes).consume(take);
        else
            readInOrder(file, blockBytes, block, found.fileBytes, take);
    }
    // What follows a U+0000 counts as taken: it is never read.
    progress.finish(found.fileBytes);
    return skipped.found();
}

SkippedLines readFrequencyListBytes(
    FrequencyList& list, std::string_view fileBytes, const std::function<void(size_t bytes)>& onBytes)
{
    const TextLayout layout = findLayout(fileBytes, Decoding::Utf8, {});
    std::string_view text = fileBytes.substr(layout.begin, layout.end - layout.begin);
    if (const void* nul = std::memchr(text.data(), '\0', text.size()))
        text = text.substr(0, static_cast<size_t>(static_cast<const char*>(nul) - text.data()));
    LineBreaks breaks;
    breaks.count(text);
    list.reserve(list.size() + static_cast<size_t>(breaks.lines()) + 1);
    list.reserveText(text.size());
    // A few megabytes of lines at a time: progress is reported (and a cancel taken) between them, and
    // only their word types wait decoded beside the list.
    Progress progress(onBytes);
    SkipTally skipped;
    Parsed parsed;
    std::u16string scratch;
    for (size_t at = 0; at < text.size();) {
        size_t end = text.size();
        if (text.size() - at > kReportStep) {
            const char* from = text.data() + at + kReportStep;
            const void* lf = std::memchr(from, '\n', text.size() - at - kReportStep);
            if (lf)
                end = static_cast<size_t>(static_cast<const char*>(lf) - text.data()) + 1;
        }
        parsed.clear();
        parseLines(text.substr(at, end - at), parsed, scratch);
        insert(list, parsed);
        skipped.add(parsed);
        progress.taken(end - at);
        at = end;
    }
    progress.finish(fileBytes.size());
    return skipped.found();
}

std::u16string skippedLinesText(const SkippedLines& skipped, std::u16string_view file)
{
    const std::u16string count = fromUtf8(std::to_string(skipped.count));
    const std::u16string first = fromUtf8(std::to_string(skipped.firstLine));
    if (skipped.count == 1)
        return u"1 line of " + std::u16string(file) + u" is not a word<TAB>count line and was skipped: line "
            + first + u".";
    return count + u" lines of " + std::u16string(file)
        + u" are not word<TAB>count lines and were skipped; the first is line " + first + u".";
}

} // namespace orvalis
