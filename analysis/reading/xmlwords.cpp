#include "analysis/reading/xmlwords.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <exception>
#include <memory>
#include <string>

#include <libxml/SAX2.h>
#include <libxml/globals.h>
#include <libxml/parser.h>
#include <libxml/parserInternals.h>
#include <libxml/xmlerror.h>

#include <unistd.h>

#include "analysis/base/error.h"
#include "analysis/files/fileaccess.h"

namespace orvalis {

namespace {

// libxml2's SAX2 interface, fed block by block: the document streams past and no tree of it is built
// (the parser keeps only what the document's own DTD declares). No DTD or external entity is fetched,
// and entities are not substituted: the text of an entity a document declares itself is not part of a
// word.
constexpr int kParseOptions
    = XML_PARSE_NONET | XML_PARSE_COMPACT | XML_PARSE_NOWARNING | XML_PARSE_NOERROR | XML_PARSE_BIG_LINES;

std::string_view view(const xmlChar* text)
{
    return text ? std::string_view(reinterpret_cast<const char*>(text)) : std::string_view();
}

std::string_view trimmed(std::string_view text)
{
    constexpr std::string_view kSpace = " \t\r\n";
    const size_t begin = text.find_first_not_of(kSpace);
    if (begin == std::string_view::npos)
        return {};
    return text.substr(begin, text.find_last_not_of(kSpace) + 1 - begin);
}

/// The first fatal error the parser reports: what makes the document not well-formed. Warnings and the
/// errors the parser goes on after (a namespace name that is not a URI) are not kept.
void keepFirstError(void* context, xmlErrorPtr error)
{
    auto* fault = static_cast<XmlFault*>(context);
    if (!error || error->level < XML_ERR_FATAL || !fault->reason.empty())
        return;
    fault->line = error->line;
    fault->column = error->int2;
    std::string reason = error->message ? error->message : "unknown error";
    while (!reason.empty() && (reason.back() == '\n' || reason.back() == ' '))
        reason.pop_back();
    fault->reason = reason.empty() ? "unknown error" : reason;
}

void ignoreMessage(void*, const char*, ...) { }

/// While it lives, libxml2's messages on this thread (libxml2 keeps its handlers per thread) go to
/// `fault` and nowhere else: the reading never prints, even before the reader has its own handler.
class QuietErrors
{
public:
    explicit QuietErrors(XmlFault& fault)
        : generic_(xmlGenericError)
        , genericContext_(xmlGenericErrorContext)
        , structured_(xmlStructuredError)
        , structuredContext_(xmlStructuredErrorContext)
    {
        xmlSetGenericErrorFunc(nullptr, ignoreMessage);
        xmlSetStructuredErrorFunc(&fault, keepFirstError);
    }
    ~QuietErrors()
    {
        xmlSetGenericErrorFunc(genericContext_, generic_);
        xmlSetStructuredErrorFunc(structuredContext_, structured_);
    }
    QuietErrors(const QuietErrors&) = delete;
    QuietErrors& operator=(const QuietErrors&) = delete;

private:
    xmlGenericErrorFunc generic_;
    void* genericContext_;
    xmlStructuredErrorFunc structured_;
    void* structuredContext_;
};

/// The lemma and the tag of a word element, from its attributes without a namespace, the lemma from
/// `lemma` (else `hw`), the tag from the attribute asked for (else the first of pos, c5, type, ana).
class WordAttributes
{
public:
    explicit WordAttributes(const std::string& tagAttribute)
        : tagAttribute_(tagAttribute)
    {
    }

    /// `attributes` as SAX2 gives them: five pointers each (local name, prefix, URI, value, value end).
    void read(const xmlChar** attributes, int count, std::string& lemma, std::string& tag) const
    {
        lemma.clear();
        tag.clear();
        int lemmaRank = kNone, tagRankSeen = kNone; // the rank of the attribute each was taken from
        for (int i = 0; i < count; ++i, attributes += 5) {
            if (attributes[2])
                continue; // in a namespace
            const std::string_view name = view(attributes[0]);
            const std::string_view value(reinterpret_cast<const char*>(attributes[3]),
                static_cast<size_t>(attributes[4] - attributes[3]));
            if (const int rank = name == "lemma" ? 0 : name == "hw" ? 1 : kNone; rank < lemmaRank) {
                unescape(value, lemma);
                lemmaRank = rank;
            }
            if (const int rank = tagRank(name); rank < tagRankSeen) {
                unescape(value, tag);
                tagRankSeen = rank;
            }
        }
    }

private:
    static constexpr int kNone = 99;

    int tagRank(std::string_view name) const
    {
        if (!tagAttribute_.empty())
            return name == tagAttribute_ ? 0 : kNone;
        static constexpr std::string_view kTagAttributes[] = { "pos", "c5", "type", "ana" };
        for (int i = 0; i < 4; ++i)
            if (name == kTagAttributes[i])
                return i;
        return kNone;
    }

    /// The parser hands on an attribute value decoded but for '&', which it writes as "&#38;".
    static void unescape(std::string_view value, std::string& out)
    {
        constexpr std::string_view kAmpersand = "&#38;";
        out.clear();
        for (size_t at; (at = value.find(kAmpersand)) != std::string_view::npos;) {
            out.append(value.substr(0, at)).push_back('&');
            value.remove_prefix(at + kAmpersand.size());
        }
        out.append(value);
    }

    const std::string& tagAttribute_;
};

/// What the parser's events build: the tokens of the word elements, handed to the sink.
class WordEvents
{
public:
    WordEvents(const std::string& tagAttribute, TaggedTokenSink& sink)
        : attributes_(tagAttribute)
        , sink_(sink)
    {
    }

    /// The events of a parser: every callback gets the parser (as SAX2's own handlers need it), and the
    /// parser keeps its events in its private field.
    static WordEvents* of(void* parser)
    {
        return static_cast<WordEvents*>(static_cast<xmlParserCtxtPtr>(parser)->_private);
    }

    static void install(xmlSAXHandler& handler)
    {
        handler.startElementNs = [](void* self, const xmlChar* name, const xmlChar*, const xmlChar*, int,
                                     const xmlChar**, int count, int, const xmlChar** attributes) {
            of(self)->start(view(name), attributes, count);
        };
        handler.endElementNs
            = [](void* self, const xmlChar*, const xmlChar*, const xmlChar*) { of(self)->end(); };
        handler.characters
            = [](void* self, const xmlChar* text, int length) { of(self)->text(text, length); };
        handler.cdataBlock = handler.characters;
        handler.ignorableWhitespace = handler.characters;
        handler.reference = nullptr; // an entity reference adds nothing
        // With no tree, SAX2 would hang comments and processing instructions on the document itself.
        handler.comment = nullptr;
        handler.processingInstruction = nullptr;
    }

    xmlParserCtxtPtr parser = nullptr;
    std::exception_ptr thrown; // by the sink: kept here, never thrown through the parser

private:
    /// Events while the parser reads what an entity stands for are not the document's own text.
    bool inEntity() const { return parser && parser->depth > 0; }

    void start(std::string_view name, const xmlChar** attributes, int count)
    {
        if (inEntity())
            return;
        ++depth_;
        if (wordDepth_ >= 0)
            return; // inside a word: only its text counts
        if (name == "w") {
            wordDepth_ = depth_;
            word_.clear();
            attributes_.read(attributes, count, lemma_, tag_);
            const int line = parser ? xmlSAX2GetLineNumber(parser) : 0;
            wordLine_ = line > 0 ? static_cast<uint64_t>(line) : 0;
        } else if (name == "text" || name == "doc") {
            guarded([&] { sink_.textBreak(); });
        }
    }

    void end()
    {
        if (inEntity())
            return;
        if (depth_-- == wordDepth_) {
            wordDepth_ = -1;
            guarded([&] { sink_.token({ trimmed(word_), lemma_, tag_, wordLine_ }); });
        }
    }

    void text(const xmlChar* text, int length)
    {
        if (wordDepth_ >= 0 && !inEntity())
            word_.append(reinterpret_cast<const char*>(text), static_cast<size_t>(length));
    }

    template <class F> void guarded(F&& f)
    {
        if (thrown)
            return;
        try {
            f();
        } catch (...) {
            thrown = std::current_exception();
            xmlStopParser(parser);
        }
    }

    const WordAttributes attributes_;
    TaggedTokenSink& sink_;
    std::string word_, lemma_, tag_;
    int depth_ = 0;
    int wordDepth_ = -1; // the depth of the <w> being read, -1 outside one
    uint64_t wordLine_ = 0;
};

struct ParserFree
{
    void operator()(xmlParserCtxt* parser) const
    {
        if (parser->myDoc)
            xmlFreeDoc(parser->myDoc); // what the DTD declared
        xmlFreeParserCtxt(parser);
    }
};
using Parser = std::unique_ptr<xmlParserCtxt, ParserFree>;

/// Parses the document, handed on by `next` a piece at a time (empty at its end); returns false when it
/// is not well-formed, with `fault` filled.
template <class Next>
bool parse(const std::string& tagAttribute, TaggedTokenSink& sink, XmlFault& fault, Next&& next)
{
    xmlSAXHandler handler {};
    xmlSAXVersion(&handler, 2); // the DTD's declarations as SAX2 keeps them; the document's own events below
    WordEvents::install(handler);
    WordEvents events(tagAttribute, sink);
    Parser parser(xmlCreatePushParserCtxt(&handler, nullptr, nullptr, 0, nullptr));
    if (!parser) {
        fault.reason = "the parser could not start";
        return false;
    }
    events.parser = parser.get();
    parser->_private = &events;
    xmlCtxtUseOptions(parser.get(), kParseOptions);
    for (;;) {
        const std::string_view piece = next();
        const int status
            = xmlParseChunk(parser.get(), piece.data(), static_cast<int>(piece.size()), piece.empty());
        if (events.thrown)
            std::rethrow_exception(events.thrown);
        if (status != 0 || !fault.reason.empty() || piece.empty())
            break;
    }
    if (!parser->wellFormed && fault.reason.empty())
        fault.reason = "unknown error";
    return parser->wellFormed && fault.reason.empty();
}

} // namespace

bool readXmlWords(
    std::string_view bytes, const std::string& tagAttribute, TaggedTokenSink& sink, XmlFault& fault)
{
    fault = {};
    const QuietErrors quiet(fault);
    constexpr size_t kPiece = size_t { 1 } << 16;
    return parse(tagAttribute, sink, fault, [&] {
        const std::string_view piece = bytes.substr(0, std::min(bytes.size(), kPiece));
        bytes.remove_prefix(piece.size());
        return piece;
    });
}

void readXmlWordsFile(const std::filesystem::path& file, const std::string& tagAttribute,
    TaggedTokenSink& sink, size_t blockBytes, const std::function<void(size_t bytes)>& onBytes)
{
    OpenedFile opened = openForReading(file);
    const size_t size = blockBytes == 0 ? size_t { 1 } << 16 : blockBytes;
    std::string buffer(size, '\0');
    XmlFault fault;
    const QuietErrors quiet(fault);
    uint64_t total = 0;
    const bool wellFormed = parse(tagAttribute, sink, fault, [&]() -> std::string_view {
        for (;;) {
            const ssize_t got = ::read(opened.fd.get(), buffer.data(), size);
            if (got < 0 && errno == EINTR)
                continue;
            if (got < 0)
                throwCannotOpen(file, systemReason(errno));
            if (got == 0)
                checkUnchanged(opened.fd.get(), file, opened.stamp, total); // read to its end
            total += static_cast<uint64_t>(got);
            if (got > 0 && onBytes)
                onBytes(static_cast<size_t>(got));
            return std::string_view(buffer.data(), static_cast<size_t>(got));
        }
    });
    if (!wellFormed)
        throw Error("\"" + std::filesystem::absolute(file).string() + "\" is not well-formed XML (line "
            + std::to_string(fault.line) + ", column " + std::to_string(fault.column) + ": " + fault.reason
            + ")");
}

} // namespace orvalis
