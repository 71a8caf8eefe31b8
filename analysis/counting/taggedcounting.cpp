/*
 * Reads files of tagged tokens and counts a word type built from each token's word, lemma, tag, or
 * lemma and tag. A reader picked by format hands tokens and text breaks to the counter, which has
 * the typer build the UTF-16 type and gathers counts in a table of its own. At the end of a file
 * the table is emptied into the frequency list, or, when counting by texts, into the tally at each
 * text's end. One counter serves the whole run, so its token number keeps rising from file to
 * file, while the table starts empty for each.
 */
#include "analysis/counting/taggedcounting.h"

#include <functional>
#include <memory>

#include "analysis/base/inputformat.h"
#include "analysis/base/plaintwins.h"
#include "analysis/counting/plaincounting.h"
#include "analysis/files/filenames.h"
#include "analysis/files/namelist.h"
#include "analysis/reading/bytelines.h"
#include "analysis/reading/conllu.h"
#include "analysis/reading/embedded.h"
#include "analysis/reading/textdecoding.h"
#include "analysis/reading/vertical.h"
#include "analysis/reading/xmlwords.h"
#include "analysis/text/casefold.h"

namespace orvalis {

namespace {

// Widens byte by byte, which is right only for ASCII; the callers here pass the digits of numbers.
std::u16string asciiText(std::string_view text)
{
    return std::u16string(text.begin(), text.end());
}

std::u16string_view formatNameInNotes(int format)
{
    switch (format) {
    case ConllU:
        return u"CoNLL-U";
    case VerticalText:
        return u"vertical text";
    case EmbeddedTags:
        return u"text with embedded tags";
    default:
        return u"XML";
    }
}

// Null stands for a format that is not read line by line; `readTaggedFile` takes it as the sign to
// read the file as XML.
std::unique_ptr<TaggedLineReader> lineReaderFor(int format, const TaggedSettings& settings)
{
    switch (format) {
    case ConllU:
        return std::make_unique<ConlluReader>();
    case VerticalText:
        return std::make_unique<VerticalReader>(settings.columns);
    case EmbeddedTags:
        return std::make_unique<EmbeddedReader>(settings.tagSeparator);
    default:
        return nullptr;
    }
}

} // namespace

TokenTyper::TokenTyper(TokenAttribute attribute, bool caseSensitive)
    : attribute_(attribute)
    , fold_(!caseSensitive)
{
}

// Decodes onto the end of `type_` without clearing it, so that a lemma, '_' and a tag can be
// joined. The lead byte alone decides how many bytes are read, with no check against the end.
void TokenTyper::append(std::string_view utf8, bool fold)
{
    // The readers hand on well-formed UTF-8 only.
    const auto* s = reinterpret_cast<const unsigned char*>(utf8.data());
    const auto* const end = s + utf8.size();
    const size_t start = type_.size();
    while (s != end) {
        const unsigned c = *s;
        if (c < 0x80) {
            type_.push_back(static_cast<char16_t>(c));
            ++s;
        } else if (c < 0xE0) {
            type_.push_back(static_cast<char16_t>(((c & 0x1F) << 6) | (s[1] & 0x3F)));
            s += 2;
        } else if (c < 0xF0) {
            type_.push_back(static_cast<char16_t>(((c & 0x0F) << 12) | ((s[1] & 0x3F) << 6) | (s[2] & 0x3F)));
            s += 3;
        } else {
            // Code points above U+FFFF become a surrogate pair: the bytes F0 9F 98 80 give
            // 0x1F600, less 0x10000 is 0xF600, whose upper bits 0x3D give D83D and lower ten bits
            // 0x200 give DE00.
            const char32_t code
                = ((c & 0x07) << 18) | ((s[1] & 0x3F) << 12) | ((s[2] & 0x3F) << 6) | (s[3] & 0x3F);
            type_.push_back(static_cast<char16_t>(0xD800 + ((code - 0x10000) >> 10)));
            type_.push_back(static_cast<char16_t>(0xDC00 + ((code - 0x10000) & 0x3FF)));
            s += 4;
        }
    }
    // Only the part added by this call is folded; what stood in `type_` before `start` is left as
    // it was.
    if (fold)
        foldCase(type_.data() + start, type_.data() + type_.size());
}

const std::u16string& TokenTyper::typeOf(const TaggedToken& token)
{
    type_.clear();
    switch (attribute_) {
    case TokenAttribute::Word:
        append(token.word, fold_);
        break;
    case TokenAttribute::Lemma:
        append(token.lemma, fold_);
        break;
    case TokenAttribute::Tag:
        append(token.tag, false);
        break;
    case TokenAttribute::LemmaTag:
        append(token.lemma, fold_);
        // The lemma is already folded here and the tag is added unfolded: without case
        // sensitivity, lemma "Haus" with tag "NN" gives "haus_NN".
        type_.push_back(u'_');
        append(token.tag, false);
        break;
    }
    return type_;
}

TaggedCounter::TaggedCounter(FrequencyList& list, TokenAttribute attribute, bool caseSensitive, bool plain)
    : list_(list)
    , typer_(attribute, caseSensitive)
    , plain_(plain)
{
}

void TaggedCounter::token(const TaggedToken& token)
{
    // The reference points into the typer's buffer, which the next token overwrites, so the type
    // must be counted before this call returns.
    const std::u16string& type = typer_.typeOf(token);
    if (plain_)
        PridejSlovo(list_, type);
    else
        table_.add(type, hasher_(type), 1, tokens_);
    // Raised after the add, so a token's position is the number of tokens before it in the run.
    // The positions carry the order of first tokens.
    ++tokens_;
}

void TaggedCounter::textBreak()
{
    // The callback gets the tokens of this file only: with `fileStart_` 1000 and `tokens_` 1250 it
    // is told 250.
    if (onNewText_)
        onNewText_(tokens_ - fileStart_);
    if (tally_)
        endText();
}

// Hands the table over as one text and clears it, so the next text counts from nothing. It reads
// only the table, so counting by texts needs `plain_` false.
void TaggedCounter::endText()
{
    if (table_.empty())
        return; // a text without tokens is no text
    tally_->beginText(file_);
    table_.forEach([&](std::u16string_view type, Count count, uint64_t position) {
        tally_->add(type, count, position);
    });
    tally_->endText();
    table_.clear();
}

void TaggedCounter::finish()
{
    // The end of a file also ends its last text, which no break has closed.
    if (tally_) {
        endText();
        fileStart_ = tokens_;
        return;
    }
    // For the plain twin the table is empty here, its tokens having gone straight to the list.
    const CountingTable* const tables[] = { &table_ };
    addInTextOrder(list_, tables);
    table_.clear();
    fileStart_ = tokens_;
}

SkippedTaggedLines readTaggedFile(const std::filesystem::path& file, int format,
    const TaggedSettings& settings, TaggedTokenSink& sink, size_t blockBytes,
    const std::function<void(size_t)>& onBytes, const std::function<void(uint64_t)>& onLine)
{
    SkippedTaggedLines skipped;
    const std::unique_ptr<TaggedLineReader> reader = lineReaderFor(format, settings);
    if (!reader) {
        readXmlWordsFile(file, settings.tagAttribute, sink, blockBytes, onBytes);
        return skipped;
    }
    forEachByteLine(
        file, blockBytes,
        [&](std::string_view line, uint64_t number) {
            if (onLine)
                onLine(number);
            // The UTF-8 check comes first, so the reader never gets a malformed line; such a line
            // counts as skipped, like one the reader refuses.
            if (isWellFormedUtf8(line) && reader->line(line, sink))
                return;
            if (skipped.count++ == 0)
                skipped.first = number;
        },
        onBytes);
    return skipped;
}

std::u16string skippedLinesNote(const std::u16string& file, int format, uint64_t count, uint64_t first)
{
    const std::u16string_view formatName = formatNameInNotes(format);
    if (count == 1)
        return u"1 line of " + file + u" is not a token line of " + std::u16string(formatName)
            + u" and was skipped: line " + asciiText(std::to_string(first)) + u".";
    return asciiText(std::to_string(count)) + u" lines of " + file + u" are not token lines of "
        + std::u16string(formatName) + u" and were skipped; the first is line "
        + asciiText(std::to_string(first)) + u".";
}

void countTaggedFiles(FrequencyList& list, const NameList& names, int format, const CountingOptions& options)
{
    RunProgress* const progress = options.progress;
    const std::function<void(size_t)> onBytes = progressByBytes(names, progress);
    // By texts, the tally orders the types; else the plain twin may add each token as it comes.
    const bool plain = !options.texts && plainTwinForced(PlainTwin::Counting);
    if (plain)
        notePlainTwin(PlainTwin::Counting);
    TaggedCounter counter(list, options.tagged.attribute, options.caseSensitive, plain);
    counter.countTexts(options.texts);
    size_t file = 0;
    // `file` is captured by reference, so the callback reports the index of the file being read at
    // that moment.
    if (options.onNewText)
        counter.onNewText([&](uint64_t tokensBefore) { options.onNewText(file, tokensBefore); });
    for (const std::u16string& name : names) {
        if (progress)
            progress->throwIfCancelled();
        // Set before reading, since a text break inside the file already passes this index to the
        // tally.
        counter.setFile(static_cast<uint32_t>(file));
        const SkippedTaggedLines skipped
            = readTaggedFile(nameToPath(name), format, options.tagged, counter, options.blockBytes, onBytes);
        // Finishing after each file puts its counts in the list before the next is opened, so they
        // stay if a later file throws.
        counter.finish();
        if (skipped.count > 0 && options.notes)
            options.notes->note(skippedLinesNote(name, format, skipped.count, skipped.first));
        ++file;
    }
}

} // namespace orvalis
