#include "frequencylistreader.h"

#include <cstdint>
#include <cstring>
#include <exception>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include <unicode/utf8.h>

#include "fileaccess.h"
#include "largememory.h"
#include "numformat.h"
#include "textdecoding.h"

namespace orvalis {

namespace {

// How many of the file's bytes are taken between two reports of progress.
constexpr size_t kReportStep = size_t { 4 } << 20;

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

/// The count of a line, as `parseInteger` reads its text: plain digits without decoding, anything
/// else (spaces, a sign, a hexadecimal prefix) through `parseInteger` itself.
std::optional<int32_t> readCount(std::string_view bytes, std::u16string& scratch)
{
    if (bytes.empty())
        return std::nullopt;
    uint64_t value = 0;
    for (const char c : bytes) {
        if (c < '0' || c > '9') {
            scratch.clear();
            appendDecoded(scratch, bytes);
            return parseInteger(scratch);
        }
        value = value * 10 + static_cast<uint64_t>(c - '0');
        if (value > 2147483647u)
            return std::nullopt;
    }
    return static_cast<int32_t>(value);
}

/// Word types on their way into the list a few at a time: each one's slot is fetched while the next
/// lines are read, so that adding it rarely waits for memory.
class Batch
{
public:
    explicit Batch(FrequencyList& list)
        : list_(list)
    {
        texts_.reserve(1024);
    }

    void add(std::string_view type, uint32_t count)
    {
        const size_t begin = texts_.size();
        appendDecoded(texts_, type);
        const std::u16string_view text = std::u16string_view(texts_).substr(begin);
        push(begin, text.size(), WordTypeHash {}(text), count);
    }

    /// The same for a word type decoded and hashed before.
    void addDecoded(std::u16string_view type, uint64_t hash, uint32_t count)
    {
        const size_t begin = texts_.size();
        texts_.append(type);
        push(begin, type.size(), hash, count);
    }

    /// Adds the pending word types, in the order they came.
    void flush()
    {
        for (size_t i = 0; i < size_; ++i) {
            const Pending& p = pending_[i];
            const std::u16string_view text = std::u16string_view(texts_).substr(p.begin, p.length);
            if (auto [entry, added] = list_.emplaceHashed(text, p.hash, TCardinal { p.count }); !added)
                entry->second.H += p.count;
        }
        size_ = 0;
        texts_.clear();
    }

private:
    void push(size_t begin, size_t length, uint64_t hash, uint32_t count)
    {
        list_.prefetch(hash);
        pending_[size_++] = Pending { begin, length, hash, count };
        if (size_ == kSize)
            flush();
    }

    static constexpr size_t kSize = 16;
    struct Pending
    {
        size_t begin;
        size_t length;
        uint64_t hash;
        uint32_t count;
    };

    FrequencyList& list_;
    std::u16string texts_; // of the pending word types, end to end
    Pending pending_[kSize];
    size_t size_ = 0;
};

/// Lines of the text, at most: its LFs, or its CRs where it has no LF.
size_t lineBreaks(std::string_view text)
{
    size_t lf = 0;
    size_t cr = 0;
    for (const char c : text) {
        lf += c == '\n';
        cr += c == '\r';
    }
    return lf > 0 ? lf : cr;
}

/// Calls `take(type, count)` for each line of the text whose count reads as an integer of at least 1,
/// in order, and `passed(bytes)` after every line with the bytes of the text taken so far.
template <class Take, class Passed> void forEachLine(std::string_view text, Take&& take, Passed&& passed)
{
    std::u16string scratch;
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

        const size_t tab = line.find('\t');
        if (tab != std::string_view::npos) {
            const std::optional<int32_t> number = readCount(line.substr(tab + 1), scratch);
            if (number && *number >= 1)
                take(line.substr(0, tab), static_cast<uint32_t>(*number));
        }
        passed(static_cast<size_t>(p - text.data()));
    }
}

/// Where a text large enough to be worth two threads is cut in two: after the first LF from its
/// middle on, which always ends a line. The text's size when it stays whole (also when it has 2^32 bytes
/// or more, so that a word type read ahead has fewer than 2^32 code units).
size_t secondHalf(std::string_view text)
{
    constexpr size_t kWorthCutting = size_t { 1 } << 20;
    if (text.size() < kWorthCutting || text.size() > UINT32_MAX || std::thread::hardware_concurrency() < 2)
        return text.size();
    const size_t lf = text.find('\n', text.size() / 2);
    return lf == std::string_view::npos ? text.size() : lf + 1;
}

/// The lines of a stretch of the text read ahead: each word type decoded and hashed, with its count,
/// and where the stretch stood each time it passed a step of progress.
class Staged
{
public:
    /// Reads the stretch; stops early (leaving the rest unread) when asked to.
    void read(std::string_view text, const std::stop_token& stop)
    {
        items_.reserve(lineBreaks(text) + 1);
        texts_.reserve(text.size());
        size_t nextStep = kReportStep;
        forEachLine(
            text,
            [&](std::string_view type, uint32_t count) {
                const size_t begin = texts_.size();
                appendDecoded(texts_, type);
                const std::u16string_view decoded = std::u16string_view(texts_).substr(begin);
                items_.push_back(
                    Item { WordTypeHash {}(decoded), static_cast<uint32_t>(decoded.size()), count });
            },
            [&](size_t taken) {
                if (taken >= nextStep) {
                    steps_.push_back(Step { items_.size(), taken });
                    nextStep = taken + kReportStep;
                    if (stop.stop_requested())
                        throw Stopped {};
                }
            });
    }

    /// Calls `take(type, hash, count)` for each word type in order, and `passed(bytes)` where the
    /// stretch passed a step of progress.
    template <class Take, class Passed> void forEach(Take&& take, Passed&& passed) const
    {
        size_t at = 0;
        size_t step = 0;
        for (size_t i = 0; i < items_.size(); ++i) {
            for (; step < steps_.size() && steps_[step].items == i; ++step)
                passed(steps_[step].taken);
            const Item& item = items_[i];
            take(std::u16string_view(texts_).substr(at, item.length), item.hash, item.count);
            at += item.length;
        }
        for (; step < steps_.size(); ++step)
            passed(steps_[step].taken);
    }

    /// Thrown inside `read` when asked to stop.
    struct Stopped
    {
    };

private:
    struct Item
    {
        uint64_t hash;
        uint32_t length;
        uint32_t count;
    };
    struct Step
    {
        size_t items; // word types read before it
        size_t taken; // bytes of the stretch taken
    };

    std::basic_string<char16_t, std::char_traits<char16_t>, LargeAllocator<char16_t>> texts_;
    std::vector<Item, LargeAllocator<Item>> items_;
    std::vector<Step> steps_;
};

} // namespace

void readFrequencyListFile(FrequencyList& Slovnik, const std::filesystem::path& file,
    const std::function<void(size_t bytes)>& onBytes)
{
    const Bytes bytes = readBytes(file);
    readFrequencyListBytes(Slovnik, bytes.view(), onBytes);
}

void readFrequencyListBytes(
    FrequencyList& Slovnik, std::string_view fileBytes, const std::function<void(size_t bytes)>& onBytes)
{
    const TextLayout layout = findLayout(fileBytes, Decoding::Utf8, {});
    std::string_view text = fileBytes.substr(layout.begin, layout.end - layout.begin);
    if (const void* nul = std::memchr(text.data(), '\0', text.size()))
        text = text.substr(0, static_cast<size_t>(static_cast<const char*>(nul) - text.data()));

    // Room for every line's word type at once, rather than growing the list step by step; the word types
    // take at most one code unit per byte.
    Slovnik.reserve(Slovnik.size() + lineBreaks(text) + 1);
    Slovnik.reserveText(text.size());

    // The lines of the second half are cut, decoded and hashed by a helper while this thread takes the
    // first; their word types then go into the list in their order, as one thread would add them.
    const size_t cut = secondHalf(text);
    Staged staged;
    std::exception_ptr failed;
    std::jthread helper;
    if (cut < text.size())
        helper = std::jthread([&staged, &failed, rest = text.substr(cut)](const std::stop_token& stop) {
            try {
                staged.read(rest, stop);
            } catch (const Staged::Stopped&) {
            } catch (...) {
                failed = std::current_exception();
            }
        });

    Batch batch(Slovnik);
    const size_t offset = static_cast<size_t>(text.data() - fileBytes.data());
    size_t reported = 0;
    const auto passed = [&](size_t taken) {
        taken += offset;
        if (onBytes && taken - reported >= kReportStep) {
            batch.flush();
            onBytes(taken - reported);
            reported = taken;
        }
    };
    forEachLine(
        text.substr(0, cut), [&](std::string_view type, uint32_t count) { batch.add(type, count); }, passed);
    if (helper.joinable()) {
        helper.join();
        if (failed)
            std::rethrow_exception(failed);
        staged.forEach([&](std::u16string_view type, uint64_t hash,
                           uint32_t count) { batch.addDecoded(type, hash, count); },
            [&](size_t taken) { passed(cut + taken); });
    }
    batch.flush();
    // What follows a U+0000 counts as taken: it is never read.
    if (onBytes && fileBytes.size() > reported)
        onBytes(fileBytes.size() - reported);
}

} // namespace orvalis
