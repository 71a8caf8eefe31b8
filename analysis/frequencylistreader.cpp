#include "frequencylistreader.h"

#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include <unicode/utf8.h>

#include "fileaccess.h"
#include "numformat.h"
#include "textdecoding.h"

namespace orvalis {

namespace {

// How many of the file's bytes are taken between two reports of progress.
constexpr size_t kReportStep = size_t { 4 } << 20;

/// Well-formed UTF-8 (checked before), appended to `out`.
void appendDecoded(std::u16string& out, std::string_view bytes)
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
        const uint64_t hash = WordTypeHash {}(text);
        list_.prefetch(hash);
        pending_[size_++] = Pending { begin, text.size(), hash, count };
        if (size_ == kSize)
            flush();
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

    Batch batch(Slovnik);
    std::u16string scratch;
    size_t reported = 0;
    const char* p = text.data();
    const char* const end = p + text.size();
    while (p != end) {
        // The line ends at the first CR or LF; CR LF counts as one break.
        const char* lf = static_cast<const char*>(std::memchr(p, '\n', static_cast<size_t>(end - p)));
        const char* lineEnd = lf ? lf : end;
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
                batch.add(line.substr(0, tab), static_cast<uint32_t>(*number));
        }
        const auto taken = static_cast<size_t>(p - fileBytes.data());
        if (onBytes && taken - reported >= kReportStep) {
            batch.flush();
            onBytes(taken - reported);
            reported = taken;
        }
    }
    batch.flush();
    // What follows a U+0000 counts as taken: it is never read.
    if (onBytes && fileBytes.size() > reported)
        onBytes(fileBytes.size() - reported);
}

} // namespace orvalis
