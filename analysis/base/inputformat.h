// The input formats of the file lists: their indices, command-line names and display texts.
#pragma once

#include <array>
#include <optional>
#include <string_view>

namespace orvalis {

/// The input formats, by the index the file-list combo boxes give.
enum InputFormat : int {
    StandardText = 0,
    ArabicText = 1,
    WordsByLines = 2,
    WordsBySpaces = 3,
    WordsByTabs = 4,
    Concordance = 5,
    TextFrequencyList = 6, // a frequency list that also gives the number of texts holding each type
    // Tagged corpora: tokens that carry a word form, a lemma and a tag.
    ConllU = 7,
    VerticalText = 8,
    EmbeddedTags = 9,
    XmlWords = 10,
};
/// The formats read as lines of text or frequency lists, 0 to 6.
inline constexpr int kInputFormatCount = 7;
/// All formats, the tagged ones included.
inline constexpr int kAllInputFormatCount = 11;

constexpr bool isTaggedFormat(int format)
{
    return format >= ConllU && format < kAllInputFormatCount;
}

/// One input format as the front ends name it.
struct InputFormatName
{
    InputFormat format;
    std::string_view commandName; // what the command line takes besides the index
    std::u16string_view displayText; // the item text of the file-list drop-downs
};

/// Every input format, in the order of its index.
inline constexpr std::array<InputFormatName, kAllInputFormatCount> kInputFormats { {
    { StandardText, "text", u"Standard text (UTF-8)" },
    { ArabicText, "arabic", u"Arabic text (UTF-8), vocalisation insensitive" },
    { WordsByLines, "lines", u"Words delimited by new lines (UTF-8)" },
    { WordsBySpaces, "spaces", u"Words delimited by white spaces (UTF-8)" },
    { WordsByTabs, "tabs", u"Words delimited by tabs (UTF-8)" },
    { Concordance, "freq", u"Concordance ( UTF-8)" },
    { TextFrequencyList, "freqtexts", u"Frequency list with text counts (UTF-8)" },
    { ConllU, "conllu", u"CoNLL-U (UTF-8)" },
    { VerticalText, "vertical", u"Vertical text: one token per line (UTF-8)" },
    { EmbeddedTags, "embedded", u"Text with embedded tags, word_TAG (UTF-8)" },
    { XmlWords, "xml", u"XML with word elements: TEI, BNC (UTF-8)" },
} };

/// The format of a command-line name or of an index "0" to "10"; nothing for another text.
constexpr std::optional<InputFormat> inputFormatOfName(std::string_view text)
{
    for (const InputFormatName& entry : kInputFormats) {
        if (entry.commandName == text)
            return entry.format;
    }
    // One or two digits, no leading zero.
    if (text.empty() || text.size() > 2 || (text.size() == 2 && text[0] == '0'))
        return std::nullopt;
    int index = 0;
    for (const char c : text) {
        if (c < '0' || c > '9')
            return std::nullopt;
        index = index * 10 + (c - '0');
    }
    if (index >= kAllInputFormatCount)
        return std::nullopt;
    return static_cast<InputFormat>(index);
}

/// The display text of a format index; empty for an index out of range.
constexpr std::u16string_view inputFormatText(int format)
{
    if (format < 0 || format >= kAllInputFormatCount)
        return {};
    return kInputFormats[static_cast<size_t>(format)].displayText;
}

} // namespace orvalis
