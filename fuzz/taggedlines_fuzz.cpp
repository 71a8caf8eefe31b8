// Reads the input as a CoNLL-U, vertical or embedded-tags file with `zmer`, in blocks. That must give
// exactly the word types, counts, order and skipped-line note of a plain reading written here: the
// whole file cut into lines at once, each line cut at its tabs or spaces, each token's type made from
// its decoded attributes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/base/messagesink.h"
#include "analysis/counting/counting.h"
#include "analysis/counting/plaincounting.h"
#include "analysis/counting/taggedcounting.h"
#include "analysis/reading/textdecoding.h"
#include "analysis/text/casefold.h"
#include "analysis/text/utf.h"
#include "fuzz/counts.h"
#include "fuzz/scratch.h"

using namespace orvalis;

namespace {

constexpr size_t kBlockBytes[4] = { 0, 1, 3, 64 };

// Keeps the notes of the counting for the comparison at the end. A call of `show` ends the run,
// since these inputs may cause notes only.
struct Notes : MessageSink
{
    void show(const std::u16string&) override { std::abort(); }
    void note(const std::u16string& text) override { texts.push_back(text); }
    std::vector<std::u16string> texts;
};

// Empty parts are kept, so n separators always give n + 1 parts: "a", tab, tab, "b" gives three,
// the middle one empty, and an empty line gives one empty part. Field counts rely on this. The
// parts are views into `line`.
std::vector<std::string_view> split(std::string_view line, char at)
{
    std::vector<std::string_view> parts;
    for (;;) {
        const size_t cut = line.find(at);
        parts.push_back(line.substr(0, cut));
        if (cut == std::string_view::npos)
            return parts;
        line.remove_prefix(cut + 1);
    }
}

// ASCII digits only, and at least one, so an id such as "3-" fails on its empty second half.
bool digits(std::string_view text)
{
    return !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos;
}

class PlainReading
{
public:
    PlainReading(TokenAttribute attribute, bool fold)
        : attribute_(attribute)
        , fold_(fold)
    {
    }

    // Folds the word and the lemma but never the tag. The type is made after folding, so with
    // folding on, lemma "Be" and tag "VB" count as "be_VB". That underscore is fixed, whatever
    // separator the embedded format uses.
    void token(std::string_view word, std::string_view lemma, std::string_view tag)
    {
        std::u16string w = fromUtf8(word), l = fromUtf8(lemma);
        if (fold_) {
            foldCase(w);
            foldCase(l);
        }
        const std::u16string t = fromUtf8(tag);
        switch (attribute_) {
        case TokenAttribute::Word:
            PridejSlovo(list, w);
            break;
        case TokenAttribute::Lemma:
            PridejSlovo(list, l);
            break;
        case TokenAttribute::Tag:
            PridejSlovo(list, t);
            break;
        case TokenAttribute::LemmaTag:
            PridejSlovo(list, l + u"_" + t);
            break;
        }
    }

    // Each returns whether the line fits.
    bool conllu(std::string_view line)
    {
        if (line.empty() || line[0] == '#')
            return true;
        const std::vector<std::string_view> f = split(line, '\t');
        if (f.size() != 10)
            return false;
        // Only a line with a plain number as its id adds a token. Ranges such as "1-2" and decimal
        // ids such as "8.1" fit the format but add nothing: the words of a range have lines of
        // their own.
        if (digits(f[0])) {
            token(f[1], f[2], f[3]);
            return true;
        }
        for (const char mark : { '-', '.' }) {
            const size_t cut = f[0].find(mark);
            if (cut != std::string_view::npos && digits(f[0].substr(0, cut)) && digits(f[0].substr(cut + 1)))
                return true;
        }
        return false;
    }

    // Columns word, tag, lemma, then one read past.
    bool vertical(std::string_view line)
    {
        // A line that starts with "<" is taken as markup and fits without being counted, even if
        // it has the three columns.
        if (line.empty() || line[0] == '<')
            return true;
        const std::vector<std::string_view> f = split(line, '\t');
        if (f.size() < 3)
            return false;
        // The word stands in for a lemma given as "<unknown>". It is passed unfolded, because
        // `token` does the folding.
        token(f[0], f[2] == "<unknown>" ? f[0] : f[2], f[1]);
        return true;
    }

    // Every line fits this format, so only malformed UTF-8 can make one skipped.
    bool embedded(std::string_view line, std::string_view separator)
    {
        std::string spaced(line);
        for (char& c : spaced)
            if (c == '\t' || c == '\v' || c == '\f')
                c = ' ';
        for (const std::string_view part : split(spaced, ' ')) {
            if (part.empty())
                continue;
            // The last separator cuts: with "_", "a_b_NN" is the word "a_b" with the tag "NN". A
            // part without a separator is all word, with an empty tag.
            const size_t cut = part.rfind(separator);
            if (cut == std::string_view::npos)
                token(part, {}, {});
            else
                token(part.substr(0, cut), {}, part.substr(cut + separator.size()));
        }
        return true;
    }

    FrequencyList list;

private:
    TokenAttribute attribute_;
    bool fold_;
};

// The text starts after a byte-order mark and ends at the first NUL. The lines are views into
// `bytes`, which must outlive them.
std::vector<std::string_view> plainLines(std::string_view bytes)
{
    if (bytes.starts_with("\xEF\xBB\xBF"))
        bytes.remove_prefix(3);
    bytes = bytes.substr(0, bytes.find('\0'));
    std::vector<std::string_view> lines;
    size_t start = 0;
    for (size_t i = 0; i < bytes.size(); ++i) {
        if (bytes[i] != '\n' && bytes[i] != '\r')
            continue;
        lines.push_back(bytes.substr(start, i - start));
        // CR LF is one break. Taken as two, it would add an empty line and shift the number of
        // every later line.
        if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n')
            ++i;
        start = i + 1;
    }
    // Text after the last break is a line only if there is some, so "a\n" is one line, not two.
    if (start < bytes.size())
        lines.push_back(bytes.substr(start));
    return lines;
}

} // namespace

// The first byte holds the options: bits 0 and 1 the format (3: embedded with the separator "/"),
// bits 2 and 3 the attribute, bit 4 case folding, bits 5 and 6 the size of the blocks.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const fuzz::ScratchFile file("taggedlines-fuzz");
    if (size == 0)
        return 0;
    const uint8_t options = data[0];
    const std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);
    const int formats[4] = { ConllU, VerticalText, EmbeddedTags, EmbeddedTags };
    const int format = formats[options & 3];
    auto attribute = static_cast<TokenAttribute>((options >> 2) & 3);
    // The embedded format has no lemma, so both attributes that need one become the tag.
    if (format == EmbeddedTags
        && (attribute == TokenAttribute::Lemma || attribute == TokenAttribute::LemmaTag))
        attribute = TokenAttribute::Tag;
    const bool fold = (options & 16) != 0;
    const std::string separator = (options & 3) == 3 ? "/" : "_";
    file.write(data + 1, size - 1);

    Notes notes;
    CountingOptions counting;
    counting.caseSensitive = !fold;
    counting.blockBytes = kBlockBytes[(options >> 5) & 3];
    counting.notes = &notes;
    counting.tagged.attribute = attribute;
    counting.tagged.columns
        = { VerticalColumn::Word, VerticalColumn::Tag, VerticalColumn::Lemma, VerticalColumn::Other };
    counting.tagged.tagSeparator = separator;
    const std::u16string name = fromUtf8(file.path().string());
    NameList names { name };
    FrequencyList read;
    zmer(read, names, format, counting);

    PlainReading plain(attribute, fold);
    uint64_t skipped = 0, first = 0, number = 0;
    for (const std::string_view line : plainLines(bytes)) {
        ++number;
        // A malformed line is skipped whole, before any of its tokens can be counted.
        bool fits = isWellFormedUtf8(line);
        if (fits && format == ConllU)
            fits = plain.conllu(line);
        else if (fits && format == VerticalText)
            fits = plain.vertical(line);
        else if (fits)
            fits = plain.embedded(line, separator);
        if (!fits && skipped++ == 0)
            first = number;
    }
    if (fuzz::counts(read) != fuzz::counts(plain.list))
        std::abort();
    // However many lines were skipped, exactly one note is expected, and none when all lines fit.
    const std::vector<std::u16string> note { skippedLinesNote(name, format, skipped, first) };
    if (notes.texts != (skipped == 0 ? std::vector<std::u16string> {} : note))
        std::abort();
    return 0;
}
