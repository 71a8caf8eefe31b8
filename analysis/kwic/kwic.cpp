/*
 * Finds where a word type stands as a token in a list of files and hands the hits, with the text
 * around them, to a sink. findInContext sends tagged formats, and running text when it may be
 * searched from bytes, to searches of their own; other files are decoded block by block into a
 * FileSearch. That class cuts lines into tokens by the format's rule and keeps matches pending
 * until the text after them has come. Each file passes through the gate: started, fed, then ended
 * with its token count or dropped with its hits.
 */
#include "analysis/kwic/kwic.h"

#include <algorithm>
#include <filesystem>
#include <memory>
#include <span>

#include "analysis/base/error.h"
#include "analysis/base/plaintwins.h"
#include "analysis/counting/counting.h"
#include "analysis/files/filenames.h"
#include "analysis/kwic/kwicblocks.h"
#include "analysis/kwic/kwicbytes.h"
#include "analysis/kwic/kwiccontext.h"
#include "analysis/kwic/taggedkwic.h"
#include "analysis/reading/textblock.h"
#include "analysis/text/arabic.h"
#include "analysis/text/casefold.h"
#include "analysis/text/tokenunits.h"

namespace orvalis {

namespace {

constexpr size_t kDefaultBlock = size_t { 1 } << 20;

/// The word type as the tokens of the format are compared with it.
std::u16string searchedType(int format, std::u16string_view wordType, bool fold)
{
    std::u16string type(wordType);
    // Folding comes before the Arabic normalisation, the same order in which arabicRuns treats the
    // text: its unit table folds first, then arabicTokenUnit is applied.
    if (fold)
        foldCase(type);
    if (format == ArabicText) {
        std::u16string normalised;
        // Units that normalise to 0 are left out, so the type compared can be shorter than the one
        // asked for.
        for (const char16_t c : type)
            if (const char16_t unit = arabicTokenUnit(c))
                normalised.push_back(unit);
        type = std::move(normalised);
    }
    return type;
}

/// Finds the hits of one file's text, given piece by piece in whole lines, cut as the format's reader
/// cuts it.
class FileSearch
{
public:
    // Keeps references to `type` and `gate`, which must outlive the search.
    FileSearch(
        int format, const std::u16string& type, bool fold, size_t width, uint32_t file, KwicFileGate& gate)
        : format_(format)
        , type_(type)
        , fold_(fold)
        , units_(tokenUnits(fold))
        , delimiter_(format == WordsByTabs ? u'\t' : u' ')
        , file_(file)
        , context_(width)
        , gate_(gate)
    {
    }

    void piece(std::span<const char16_t> piece)
    {
        forEachLine(std::u16string_view(piece.data(), piece.size()), [&](std::u16string_view line) {
            ++line_;
            // Taken before the line is appended. Lines stand one position apart in the context: if
            // the first is "ab" at 0 to 2, the second starts at 3.
            const uint64_t start = context_.end() + (line_ == 1 ? 0 : 1);
            context_.appendLine(line);
            switch (format_) {
            case StandardText:
                wordRuns(line, start);
                break;
            case ArabicText:
                arabicRuns(line, start);
                break;
            case WordsByLines:
                // Every line is a token.
                ++tokens_;
                if (sameType(line))
                    hit(start, start + line.size(), line_, tokens_ - 1);
                break;
            // Only the two delimited formats get here, since findInContext turns away those
            // outside the plain range.
            default:
                delimited(line, start);
                break;
            }
        });
        // Hits whose following text has now come are completed before the context lets go of old
        // text.
        pending_.complete(context_, gate_, file_, false);
        // The text can be dropped up to the earliest position still needed: the end of the first
        // pending hit, or the start of an open token that may still turn out to be the word type.
        // An open token already longer than the type cannot match and holds nothing back.
        uint64_t keep = context_.end();
        if (!pending_.empty())
            keep = std::min(keep, pending_.firstEnd());
        if (delimits() && tokenLength_ <= type_.size())
            keep = std::min(keep, tokenStart_);
        context_.keepFrom(keep);
    }

    /// The end of the file's text.
    void finish()
    {
        // No delimiter closes the last token, so it is closed here. It includes the CR LF added
        // after the last line: "a b" split at spaces gives "a" and "b" followed by CR LF. The
        // length is 0 only when no line came.
        if (delimits() && tokenLength_ != 0) {
            tokenLine_ = std::min(tokenLine_, line_); // a token of the last line break alone
            delimitedToken(context_.end());
        }
        // No more text will come, so the remaining hits are completed with whatever follows them.
        pending_.complete(context_, gate_, file_, true);
    }

    /// The tokens of the file's text so far, counted as the counting counts them.
    uint64_t tokens() const { return tokens_; }

private:
    bool delimits() const { return format_ == WordsBySpaces || format_ == WordsByTabs; }

    bool sameType(std::u16string_view token) const
    {
        if (token.size() != type_.size())
            return false;
        if (!fold_)
            return token == type_;
        // Only the token is folded here; the type was folded once in searchedType.
        for (size_t i = 0; i < token.size(); ++i)
            if (foldCase(token[i]) != type_[i])
                return false;
        return true;
    }

    void wordRuns(std::u16string_view line, uint64_t start)
    {
        const char16_t* const begin = line.data();
        // The matcher works with pointers into the line and keeps the running token count; the
        // callback turns the pointers into positions in the file's text.
        matchWordRuns(units_, begin, begin + line.size(), type_, tokens_,
            [&](const char16_t* from, const char16_t* to, uint64_t token) {
                hit(start + static_cast<uint64_t>(from - begin), start + static_cast<uint64_t>(to - begin),
                    line_, token);
            });
    }

    void arabicRuns(std::u16string_view line, uint64_t start)
    {
        const TokenUnits& units = units_;
        const char16_t* const begin = line.data();
        const char16_t* const end = begin + line.size();
        for (const char16_t* p = begin; p != end;) {
            while (p != end && units[*p] == 0)
                ++p;
            const char16_t* const from = p;
            size_t matched = 0; // units of the normalised token, all equal to the type's so far
            bool same = true;
            bool token = false; // the run keeps a unit once normalised: it is a token
            // The run goes on to its end even after a mismatch, because its end and whether it is
            // a token at all are still needed.
            for (char16_t c; p != end && (c = units[*p]) != 0; ++p) {
                const char16_t unit = arabicTokenUnit(c);
                // A unit that normalisation drops neither ends the run nor counts as a mismatch. A
                // run of 5 units with 2 dropped can match a type of 3, and the hit then covers all
                // 5.
                if (unit == 0)
                    continue;
                token = true;
                if (!same)
                    continue;
                same = matched < type_.size() && type_[matched] == unit;
                ++matched;
            }
            // A run made only of dropped units is no token and must not move the token numbers.
            if (!token)
                continue;
            ++tokens_;
            if (same && matched == type_.size() && matched != 0)
                hit(start + static_cast<uint64_t>(from - begin), start + static_cast<uint64_t>(p - begin),
                    line_, tokens_ - 1);
        }
    }

    // Formats 3 and 4: the lines are joined, each followed by CR LF, and only the delimiter cuts. The
    // token is kept only while it may still be the word type.
    void delimited(std::u16string_view line, uint64_t start)
    {
        size_t from = 0;
        // Two delimiters in a row enclose an empty token, which is counted like the others.
        for (size_t cut; (cut = line.find(delimiter_, from)) != std::u16string_view::npos;) {
            addToToken(line.substr(from, cut - from));
            delimitedToken(start + cut);
            tokenStart_ = start + cut + 1;
            // A token that starts with a line break stands on the next line.
            tokenLine_ = cut + 1 == line.size() ? line_ + 1 : line_;
            from = cut + 1;
        }
        // What follows the last delimiter stays open, and the next line continues it.
        addToToken(line.substr(from));
        addToToken(u"\r\n");
    }

    void addToToken(std::u16string_view part)
    {
        // The length grows even when the text is no longer kept. With a type of 3 units, "ab" is
        // stored, then CR LF brings the length to 4 and is not; the stale "ab" is never compared,
        // as 4 is not 3.
        tokenLength_ += part.size();
        if (tokenLength_ <= type_.size())
            token_.append(part);
    }

    void delimitedToken(uint64_t end)
    {
        ++tokens_;
        if (tokenLength_ == type_.size()) {
            if (fold_)
                foldCase(token_);
            if (token_ == type_)
                hit(tokenStart_, end, tokenLine_, tokens_ - 1);
        }
        token_.clear();
        tokenLength_ = 0;
    }

    void hit(uint64_t begin, uint64_t end, uint64_t line, uint64_t token)
    {
        // The text after the hit may not have been read yet, so only its end is noted, for
        // complete() to go on from.
        pending_.add(line, context_.before(begin), context_.span(begin, end), end, token);
    }

    const int format_;
    const std::u16string& type_;
    const bool fold_;
    const TokenUnits& units_;
    const char16_t delimiter_;
    const uint32_t file_;
    ContextText context_;
    uint64_t line_ = 0;
    KwicFileGate& gate_;
    PendingHits pending_;
    // Formats 3 and 4: the token under construction (only while no longer than the word type).
    std::u16string token_;
    size_t tokenLength_ = 0;
    uint64_t tokenStart_ = 0;
    uint64_t tokenLine_ = 1;
    uint64_t tokens_ = 0; // of the file's text so far
};

} // namespace

std::u16string kwicNotice(int format, std::u16string_view wordType, bool caseSensitive)
{
    // In the other formats a token is whatever stands between delimiters or on a line, so no word
    // type is ruled out.
    if (format != StandardText && format != ArabicText)
        return {};
    std::u16string quoted;
    quoted.reserve(wordType.size() + 2);
    quoted.append(1, u'"').append(wordType).append(1, u'"');
    if (wordType.empty())
        return quoted + u" cannot be a word of running text: it is empty.";
    // The same unit table as in the search, so a type that passes here is made only of units that
    // can stand in a run.
    const TokenUnits& units = tokenUnits(!caseSensitive);
    if (std::any_of(wordType.begin(), wordType.end(), [&](char16_t c) { return units[c] == 0; }))
        return quoted + kNotAWordOfText;
    return {};
}

void findInContext(
    NameList& names, int format, std::u16string_view wordType, const KwicOptions& options, KwicSink& sink)
{
    if (format == Concordance || format == TextFrequencyList)
        throw Error(toUtf8(kNoContextInFrequencyList));
    // The file indexes given with the hits refer to the list as it stands after this cleaning.
    cleanNameList(names);
    if (isTaggedFormat(format)) {
        findTaggedInContext(names, format, wordType, options, sink);
        return;
    }
    // A type that cannot be a word of running text gives no hits and no error; kwicNotice holds
    // the explanation for the user.
    if (format < StandardText || format > WordsByTabs
        || !kwicNotice(format, wordType, options.caseSensitive).empty())
        return;
    const bool fold = !options.caseSensitive;
    const std::u16string type = searchedType(format, wordType, fold);
    const Decoding decoding = format == StandardText ? Decoding::ByteOrderMark : Decoding::Utf8;
    const size_t blockBytes = options.blockBytes != 0 ? options.blockBytes : kDefaultBlock;
    RunProgress* const progress = options.progress;
    if (progress)
        progress->startPhase(RunPhase::ReadingExplore, totalBytes(names));
    KwicFileGate gate(sink);

    const auto searchDecoded = [&](size_t index) {
        if (progress)
            progress->throwIfCancelled();
        TextBlockReader reader(nameToPath(names[index]), decoding, options.ansiCodePage);
        const auto file = static_cast<uint32_t>(index);
        const auto settle = [&reader] { return reader.settleRest(); };
        gate.startFile(file, false, settle);
        // On the heap so that a restart can put a fresh search in its place: with const and
        // reference members it cannot be assigned to.
        auto search = std::make_unique<FileSearch>(format, type, fold, options.width, file, gate);
        uint64_t reported = 0;
        bool ended = false; // a U+0000 has ended the text: the rest is only read
        TextBlock block;
        // A file that fails or is cancelled halfway leaves none of its hits behind.
        try {
            while (!gate.full() && reader.next(block, blockBytes)) {
                reportRead(progress, reader, reported);
                // The reader has begun the file again, so hits, line numbers and token counts so
                // far are void. This must happen before the block is decoded, since the block
                // already belongs to the new start.
                if (reader.restarted()) {
                    gate.dropFile();
                    gate.startFile(file, false, settle);
                    search = std::make_unique<FileSearch>(format, type, fold, options.width, file, gate);
                    ended = false;
                }
                // Reading goes on after the end of the text, so that malformed() below also takes
                // in the bytes after the U+0000.
                if (ended)
                    continue;
                ended = block.endAtNul();
                if (block.decode([&](std::span<char16_t> piece) { search->piece(piece); }))
                    ended = true;
            }
        } catch (...) {
            gate.dropFile();
            throw;
        }
        // Makes up what was not reported, as when a full gate stopped the reading: with 4 of 10 MB
        // reported, 6 are added.
        if (progress && reader.size() > reported)
            progress->advance(reader.size() - reported);
        // A malformed file counts as empty: its hits go and no token count is handed over.
        if (reader.malformed()) {
            gate.dropFile();
            return;
        }
        // Must come before tokens() is read, for it may count one last token.
        search->finish();
        gate.endFile(search->tokens());
    };
    if (plainTwinForced(PlainTwin::Kwic)) {
        notePlainTwin(PlainTwin::Kwic);
    } else if (format == StandardText && options.fromBytes) {
        // The search from bytes gets searchDecoded too, for files it leaves to the decoded way.
        searchRunningText(names, type, options, gate, searchDecoded);
        return;
    }
    // A full gate takes no more hits, so the files after it are not opened.
    for (size_t index = 0; index < names.size() && !gate.full(); ++index)
        searchDecoded(index);
}

void findInContext(
    NameList& names, int format, std::u16string_view wordType, const KwicOptions& options, KwicHits& hits)
{
    KwicHitsSink sink(hits);
    findInContext(names, format, wordType, options, sink);
}

} // namespace orvalis
