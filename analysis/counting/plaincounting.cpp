#include "analysis/counting/plaincounting.h"

#include <cstdint>
#include <optional>
#include <string>

#include "analysis/base/inputformat.h"
#include "analysis/counting/texttally.h"
#include "analysis/files/filenames.h"
#include "analysis/reading/textfile.h"
#include "analysis/text/arabic.h"
#include "analysis/text/casefold.h"
#include "analysis/text/numformat.h"
#include "analysis/text/wordchars.h"

namespace orvalis {

namespace {

/// Tokens of running text: longest runs of word characters. Line breaks are no word characters, so
/// a whole text gives the same tokens as its lines one by one.
void countWordRuns(FrequencyList& list, std::u16string_view text)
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
            PridejSlovo(list, std::u16string_view(start, static_cast<size_t>(p - start)));
    }
}

/// Arabic running text: runs of word characters, each as `arabicTokenUnit` has it. As above, line
/// breaks separate like any other non-word character.
void countArabicRuns(FrequencyList& list, std::u16string_view text, std::u16string& token)
{
    token.clear();
    for (const char16_t c : text) {
        if (JePismeno(c)) {
            if (const char16_t unit = arabicTokenUnit(c))
                token.push_back(unit);
        } else if (!token.empty()) {
            PridejSlovo(list, token);
            token.clear();
        }
    }
    if (!token.empty())
        PridejSlovo(list, token);
}

/// The cutting of formats 3 and 4 over a text that is the lines joined, each followed by CR LF. The
/// token under construction carries over from one line to the next.
class DelimitedCutter
{
public:
    DelimitedCutter(FrequencyList& list, char16_t delimiter)
        : slovnik_(list)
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

} // namespace

void PridejSlovo(FrequencyList& Slovnik, std::u16string_view token)
{
    // One probe; the key is copied only for a new word type. One token at a time cannot pass 2^64 - 1.
    if (auto [entry, added] = Slovnik.try_emplace(token, TCardinal { 1 }); !added)
        ++entry->second.H;
}

bool countConcordanceLine(FrequencyList& list, std::u16string_view line)
{
    const size_t tab = line.find(u'\t');
    if (tab == std::u16string_view::npos)
        return line.empty();
    const std::optional<int64_t> number = parseInteger64(line.substr(tab + 1));
    if (!number)
        return false;
    // A count below 1 adds nothing, as a line of the list that holds no token.
    if (*number >= 1) {
        const auto count = static_cast<Count>(*number);
        if (auto [entry, added] = list.try_emplace(line.substr(0, tab), TCardinal { count }); !added)
            addTo(entry->second.H, count);
    }
    return true;
}

void countText(FrequencyList& list, const Lines& lines)
{
    for (const std::u16string& line : lines)
        countWordRuns(list, line);
}

void countArabicText(FrequencyList& list, const Lines& lines)
{
    std::u16string token;
    for (const std::u16string& line : lines)
        countArabicRuns(list, line, token);
}

void countLines(FrequencyList& list, const Lines& lines)
{
    for (const std::u16string& line : lines)
        PridejSlovo(list, line);
}

void countDelimited(FrequencyList& list, const Lines& lines, char16_t delimiter)
{
    DelimitedCutter cutter(list, delimiter);
    for (const std::u16string& line : lines)
        cutter.line(line);
    cutter.finish();
}

SkippedLines countConcordance(FrequencyList& list, const Lines& lines)
{
    SkippedLines skipped;
    for (size_t i = 0; i < lines.size(); ++i) {
        if (!countConcordanceLine(list, lines[i]) && skipped.count++ == 0)
            skipped.firstLine = i + 1;
    }
    return skipped;
}

void countLinesAs(FrequencyList& list, const Lines& lines, int DruhVstupu)
{
    switch (DruhVstupu) {
    case StandardText:
        countText(list, lines);
        break;
    case ArabicText:
        countArabicText(list, lines);
        break;
    case WordsByLines:
        countLines(list, lines);
        break;
    case WordsBySpaces:
        countDelimited(list, lines, u' ');
        break;
    case WordsByTabs:
        countDelimited(list, lines, u'\t');
        break;
    case Concordance:
        countConcordance(list, lines);
        break;
    default:
        break;
    }
}

void countFilesPlainly(
    FrequencyList& list, const NameList& names, int DruhVstupu, const CountingOptions& options)
{
    if (DruhVstupu < StandardText || DruhVstupu > Concordance)
        return;
    RunProgress* const progress = options.progress;
    if (progress)
        startProgress(names, *progress);
    const Decoding decoding = DruhVstupu == StandardText ? Decoding::ByteOrderMark : Decoding::Utf8;
    // A frequency list keeps its word types as they are written.
    const bool fold = !options.caseSensitive && DruhVstupu != Concordance;
    for (const std::u16string& name : names) {
        if (progress)
            progress->throwIfCancelled();
        const std::string bytes = readFileBytes(nameToPath(name));
        Lines lines = cutLines(decodeText(bytes, decoding, options.ansiCodePage));
        if (fold)
            for (std::u16string& line : lines)
                foldCase(line);
        if (DruhVstupu == Concordance) {
            const SkippedLines skipped = countConcordance(list, lines);
            if (skipped.count > 0 && options.notes)
                options.notes->note(skippedLinesText(skipped, name));
        } else if (options.texts) {
            // The file's own list, in the order of its first tokens, is its text; the positions rise
            // from file to file.
            FrequencyList text;
            countLinesAs(text, lines, DruhVstupu);
            options.texts->beginText(static_cast<uint32_t>(&name - names.data()));
            uint64_t position = static_cast<uint64_t>(&name - names.data()) << 32;
            for (const auto& [type, box] : text)
                options.texts->add(type, box.H, position++);
            options.texts->endText();
        } else {
            countLinesAs(list, lines, DruhVstupu);
        }
        if (progress)
            progress->advance(bytes.size());
    }
}

} // namespace orvalis
