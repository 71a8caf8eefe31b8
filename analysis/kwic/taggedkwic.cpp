#include "analysis/kwic/taggedkwic.h"

#include <functional>
#include <vector>

#include "analysis/counting/taggedcounting.h"
#include "analysis/files/filenames.h"
#include "analysis/kwic/kwiccontext.h"
#include "analysis/text/casefold.h"
#include "analysis/text/utf.h"

namespace orvalis {

namespace {

/// Takes the tokens of one file: each word form goes into the context, and a token of the word type
/// becomes a hit, its right context given once the text reaches far enough.
class TaggedSearch : public TaggedTokenSink
{
public:
    TaggedSearch(std::u16string_view type, const KwicOptions& options, uint32_t file, KwicFileGate& gate)
        : type_(type)
        , typer_(options.tagged.attribute, options.caseSensitive)
        , file_(file)
        , context_(options.width)
        , gate_(gate)
    {
    }

    void setLine(uint64_t line) { line_ = line; }

    void token(const TaggedToken& token) override
    {
        // The readers hand on well-formed UTF-8 only.
        word_ = fromUtf8(token.word);
        const uint64_t begin = context_.end() + (tokens_++ == 0 ? 0 : 1);
        context_.appendLine(word_);
        if (typer_.typeOf(token) == type_)
            pending_.add(token.line != 0 ? token.line : line_, context_.before(begin),
                context_.span(begin, context_.end()), context_.end(), tokens_ - 1);
        pending_.complete(context_, gate_, file_, false);
        context_.keepFrom(pending_.empty() ? context_.end() : pending_.firstEnd());
    }

    void finish() { pending_.complete(context_, gate_, file_, true); }
    /// Every token of the file is counted, as the counting counts them.
    uint64_t tokens() const { return tokens_; }

private:
    const std::u16string_view type_;
    TokenTyper typer_;
    const uint32_t file_;
    ContextText context_;
    KwicFileGate& gate_;
    PendingHits pending_;
    std::u16string word_;
    uint64_t line_ = 0;
    uint64_t tokens_ = 0;
};

/// The word type as the tokens' types are compared with it: words and lemmas folded as the counting
/// folds them, tags never (in lemma+tag, what follows the last '_').
std::u16string searchedType(std::u16string_view wordType, const KwicOptions& options)
{
    std::u16string type(wordType);
    if (options.caseSensitive)
        return type;
    switch (options.tagged.attribute) {
    case TokenAttribute::Word:
    case TokenAttribute::Lemma:
        foldCase(type);
        break;
    case TokenAttribute::Tag:
        break;
    case TokenAttribute::LemmaTag: {
        const size_t cut = type.rfind(u'_');
        foldCase(type.data(), type.data() + (cut == std::u16string::npos ? type.size() : cut));
        break;
    }
    }
    return type;
}

} // namespace

void findTaggedInContext(const NameList& names, int format, std::u16string_view wordType,
    const KwicOptions& options, KwicSink& sink)
{
    const std::u16string type = searchedType(wordType, options);
    RunProgress* const progress = options.progress;
    std::function<void(size_t)> onBytes;
    if (progress) {
        progress->startPhase(RunPhase::ReadingExplore, totalBytes(names));
        onBytes = [progress](size_t bytes) {
            progress->advance(bytes);
            progress->throwIfCancelled();
        };
    }
    KwicFileGate gate(sink);
    for (size_t index = 0; index < names.size() && !gate.full(); ++index) {
        if (progress)
            progress->throwIfCancelled();
        const auto file = static_cast<uint32_t>(index);
        // The hits count as they come; a file that fails later is dropped where the sink can drop it.
        gate.startFile(file, true, {});
        TaggedSearch search(type, options, file, gate);
        try {
            readTaggedFile(nameToPath(names[index]), format, options.tagged, search, options.blockBytes,
                onBytes, [&](uint64_t line) { search.setLine(line); });
        } catch (...) {
            gate.dropFile();
            throw;
        }
        search.finish();
        gate.endFile(search.tokens());
    }
}

} // namespace orvalis
