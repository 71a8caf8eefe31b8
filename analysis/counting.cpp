#include "counting.h"

#include <filesystem>
#include <functional>
#include <span>
#include <string>
#include <utility>

#include "casefold.h"
#include "numformat.h"
#include "wordchars.h"

namespace orvalis {

namespace {

constexpr char16_t kAlef = 0x0627;

/// Tokens of running text: longest runs of word characters. Line breaks are no word characters, so
/// a whole text gives the same tokens as its lines one by one.
void countWordRuns(FrequencyList& Slovnik, std::u16string_view text)
{
    const char16_t* p = text.data();
    const char16_t* const end = p + text.size();
    while (p != end) {
        while (p != end && !JePismeno(*p))
            ++p;
        const char16_t* const start = p;
        while (p != end && JePismeno(*p))
            ++p;
        if (p != start)
            PridejSlovo(Slovnik, std::u16string_view(start, static_cast<size_t>(p - start)));
    }
}

/// Arabic running text: the hamza and madda alefs and alef wasla become plain alef, the tatweel and
/// the harakat inside a run vanish. As above, line breaks separate like any other non-word character.
void countArabicRuns(FrequencyList& Slovnik, std::u16string_view text, std::u16string& token)
{
    token.clear();
    for (const char16_t c : text) {
        if (JePismeno(c)) {
            if (c == 0x0622 || c == 0x0623 || c == 0x0625 || c == 0x0671)
                token.push_back(kAlef);
            else if (c != 0x0640 && !(c >= 0x064B && c <= 0x065E))
                token.push_back(c);
        } else if (!token.empty()) {
            PridejSlovo(Slovnik, token);
            token.clear();
        }
    }
    if (!token.empty())
        PridejSlovo(Slovnik, token);
}

/// The cutting of formats 3 and 4 over a text that is the lines joined, each followed by CR LF. The
/// token under construction carries over from one line to the next.
class DelimitedCutter
{
public:
    DelimitedCutter(FrequencyList& Slovnik, char16_t delimiter)
        : slovnik_(Slovnik)
        , delimiter_(delimiter)
    {
    }

    void line(std::u16string_view text)
    {
        feed(text);
        feed(u"\r\n");
    }

    void finish()
    {
        if (!token_.empty())
            PridejSlovo(slovnik_, token_);
        token_.clear();
    }

private:
    void feed(std::u16string_view text)
    {
        for (size_t cut; (cut = text.find(delimiter_)) != std::u16string_view::npos;) {
            if (token_.empty()) {
                PridejSlovo(slovnik_, text.substr(0, cut));
            } else {
                token_.append(text.substr(0, cut));
                PridejSlovo(slovnik_, token_);
                token_.clear();
            }
            text.remove_prefix(cut + 1);
        }
        token_.append(text);
    }

    FrequencyList& slovnik_;
    char16_t delimiter_;
    std::u16string token_;
};

/// One concordance line: word type, tab, frequency from 1 to 2147483647; any other line is skipped.
void countConcordanceLine(FrequencyList& Slovnik, std::u16string_view line)
{
    const size_t tab = line.find(u'\t');
    const std::u16string_view type
        = tab == std::u16string_view::npos ? std::u16string_view() : line.substr(0, tab);
    const std::u16string_view frequency
        = tab == std::u16string_view::npos ? std::u16string_view() : line.substr(tab + 1);
    const std::optional<int32_t> number = parseInteger(frequency);
    if (!number || *number < 1)
        return;
    const auto count = static_cast<uint32_t>(*number);
    if (auto [entry, added] = Slovnik.try_emplace(type, TCardinal { count }); !added)
        entry->second.H += count;
}

/// What every reader shares: the frequency list, the cleaned names and the options of `zmer`.
struct Reading
{
    FrequencyList& Slovnik;
    const NameList& names;
    const CountingOptions& options;

    std::filesystem::path path(const std::u16string& name) const
    {
        return std::filesystem::path(toUtf8(name));
    }

    /// Reads each file in list order and hands its text to `count` piece by piece (whole lines, up to
    /// the first U+0000), case-folded when the format folds and the flag is off; then calls `endOfFile`.
    template <class Count, class EndOfFile>
    void eachFile(Decoding decoding, bool folds, Count&& count, EndOfFile&& endOfFile) const
    {
        const bool fold = folds && !options.caseSensitive;
        RunProgress* const progress = options.progress;
        std::function<void(size_t)> onBytes;
        if (progress) {
            startProgress();
            onBytes = [progress](size_t bytes) {
                progress->advance(bytes);
                progress->throwIfCancelled();
            };
        }
        for (const std::u16string& name : names) {
            if (progress)
                progress->throwIfCancelled();
            readTextPieces(
                path(name), decoding, options.ansiCodePage,
                [&](std::span<char16_t> piece) {
                    if (fold)
                        foldCase(piece.data(), piece.data() + piece.size());
                    count(std::u16string_view(piece.data(), piece.size()));
                },
                onBytes);
            endOfFile();
        }
    }

    /// The total of the phase that the run has begun: the bytes of all files to read.
    void startProgress() const
    {
        uint64_t total = 0;
        for (const std::u16string& name : names) {
            std::error_code ec;
            const uintmax_t size = std::filesystem::file_size(path(name), ec);
            if (!ec)
                total += size;
        }
        options.progress->startPhase(options.progress->snapshot().phase, total);
    }

    template <class Count> void eachFile(Decoding decoding, bool folds, Count&& count) const
    {
        eachFile(decoding, folds, std::forward<Count>(count), [] {});
    }
};

void NactiText(const Reading& reading)
{
    reading.eachFile(Decoding::ByteOrderMark, true,
        [&](std::u16string_view text) { countWordRuns(reading.Slovnik, text); });
}

void NactiArabskyText(const Reading& reading)
{
    std::u16string token;
    reading.eachFile(Decoding::Utf8, true,
        [&](std::u16string_view text) { countArabicRuns(reading.Slovnik, text, token); });
}

void NactiRadky(const Reading& reading)
{
    reading.eachFile(Decoding::Utf8, true, [&](std::u16string_view text) {
        forEachLine(text, [&](std::u16string_view line) { PridejSlovo(reading.Slovnik, line); });
    });
}

void NactiOddelene(const Reading& reading, char16_t delimiter)
{
    DelimitedCutter cutter(reading.Slovnik, delimiter);
    reading.eachFile(
        Decoding::Utf8, true,
        [&](std::u16string_view text) {
            forEachLine(text, [&](std::u16string_view line) { cutter.line(line); });
        },
        [&] { cutter.finish(); });
}

void NactiKonkordanci(const Reading& reading)
{
    reading.eachFile(Decoding::Utf8, false, [&](std::u16string_view text) {
        forEachLine(text, [&](std::u16string_view line) { countConcordanceLine(reading.Slovnik, line); });
    });
}

bool isRegularFile(const std::u16string& name)
{
    std::error_code ec;
    // Follows symbolic links: a link to a regular file counts, a directory or a device does not.
    return std::filesystem::is_regular_file(std::filesystem::path(toUtf8(name)), ec);
}

} // namespace

bool hasExtension(std::u16string_view name)
{
    const size_t last = name.find_last_of(u"./");
    return last != std::u16string_view::npos && name[last] == u'.';
}

void cleanNameList(NameList& names)
{
    size_t position = 0;
    while (position < names.size()) {
        std::u16string& name = names[position];
        if (name.empty()) {
            names.erase(names.begin() + static_cast<std::ptrdiff_t>(position));
            continue;
        }
        if (!hasExtension(name))
            name += u".txt";
        if (isRegularFile(name))
            ++position;
        else
            names.erase(names.begin() + static_cast<std::ptrdiff_t>(position));
    }
}

void PridejSlovo(FrequencyList& Slovnik, std::u16string_view token)
{
    // One probe; the key is copied only for a new word type.
    if (auto [entry, added] = Slovnik.try_emplace(token, TCardinal { 1 }); !added)
        ++entry->second.H;
}

void countText(FrequencyList& Slovnik, const Lines& lines)
{
    for (const std::u16string& line : lines)
        countWordRuns(Slovnik, line);
}

void countArabicText(FrequencyList& Slovnik, const Lines& lines)
{
    std::u16string token;
    for (const std::u16string& line : lines)
        countArabicRuns(Slovnik, line, token);
}

void countLines(FrequencyList& Slovnik, const Lines& lines)
{
    for (const std::u16string& line : lines)
        PridejSlovo(Slovnik, line);
}

void countDelimited(FrequencyList& Slovnik, const Lines& lines, char16_t delimiter)
{
    DelimitedCutter cutter(Slovnik, delimiter);
    for (const std::u16string& line : lines)
        cutter.line(line);
    cutter.finish();
}

void countConcordance(FrequencyList& Slovnik, const Lines& lines)
{
    for (const std::u16string& line : lines)
        countConcordanceLine(Slovnik, line);
}

void zmer(
    FrequencyList& Slovnik, NameList& JmenavStupuAktualne, int DruhVstupu, const CountingOptions& options)
{
    cleanNameList(JmenavStupuAktualne);
    const Reading reading { Slovnik, JmenavStupuAktualne, options };
    switch (DruhVstupu) {
    case StandardText:
        NactiText(reading);
        break;
    case ArabicText:
        NactiArabskyText(reading);
        break;
    case WordsByLines:
        NactiRadky(reading);
        break;
    case WordsBySpaces:
        NactiOddelene(reading, u' ');
        break;
    case WordsByTabs:
        NactiOddelene(reading, u'\t');
        break;
    case Concordance:
        NactiKonkordanci(reading);
        break;
    default:
        break; // an unknown format reads nothing
    }
}

} // namespace orvalis
