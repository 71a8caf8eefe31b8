#include "analysis/reading/xmlwords.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <exception>
#include <memory>
#include <string>

#include <libxml/globals.h>
#include <libxml/parser.h>
#include <libxml/xmlerror.h>
#include <libxml/xmlreader.h>

#include <unistd.h>

#include "analysis/base/error.h"
#include "analysis/files/fileaccess.h"

namespace orvalis {

namespace {

constexpr int kParseOptions
    = XML_PARSE_NONET | XML_PARSE_COMPACT | XML_PARSE_NOWARNING | XML_PARSE_NOERROR | XML_PARSE_BIG_LINES;

struct ReaderFree
{
    void operator()(xmlTextReader* reader) const { xmlFreeTextReader(reader); }
};
using Reader = std::unique_ptr<xmlTextReader, ReaderFree>;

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

/// The attribute value of the current element, or nothing.
bool attribute(xmlTextReaderPtr reader, const char* name, std::string& out)
{
    xmlChar* value = xmlTextReaderGetAttribute(reader, reinterpret_cast<const xmlChar*>(name));
    if (!value)
        return false;
    out.assign(reinterpret_cast<const char*>(value));
    xmlFree(value);
    return true;
}

/// Walks the document; returns false when the parser failed.
bool walk(xmlTextReaderPtr reader, const std::string& tagAttribute, TaggedTokenSink& sink, XmlFault& fault)
{
    xmlTextReaderSetStructuredErrorHandler(reader, keepFirstError, &fault);
    static const char* const kTagAttributes[] = { "pos", "c5", "type", "ana" };
    std::string word, lemma, tag;
    int wordDepth = -1; // the depth of the <w> being read, -1 outside one
    uint64_t wordLine = 0;
    int status;
    while ((status = xmlTextReaderRead(reader)) == 1) {
        const int type = xmlTextReaderNodeType(reader);
        if (wordDepth >= 0) {
            if (type == XML_READER_TYPE_TEXT || type == XML_READER_TYPE_CDATA
                || type == XML_READER_TYPE_SIGNIFICANT_WHITESPACE || type == XML_READER_TYPE_WHITESPACE) {
                word.append(view(xmlTextReaderConstValue(reader)));
            } else if (type == XML_READER_TYPE_END_ELEMENT && xmlTextReaderDepth(reader) == wordDepth) {
                sink.token({ trimmed(word), lemma, tag, wordLine });
                wordDepth = -1;
            }
            continue;
        }
        if (type != XML_READER_TYPE_ELEMENT)
            continue;
        const std::string_view name = view(xmlTextReaderConstLocalName(reader));
        if (name == "w") {
            word.clear();
            lemma.clear();
            tag.clear();
            if (!attribute(reader, "lemma", lemma))
                attribute(reader, "hw", lemma);
            if (!tagAttribute.empty()) {
                attribute(reader, tagAttribute.c_str(), tag);
            } else {
                for (const char* candidate : kTagAttributes)
                    if (attribute(reader, candidate, tag))
                        break;
            }
            // The element's own line: the parser itself may have read on.
            const xmlNode* const node = xmlTextReaderCurrentNode(reader);
            const long line = node ? xmlGetLineNo(node) : -1;
            wordLine = line > 0 ? static_cast<uint64_t>(line) : 0;
            if (xmlTextReaderIsEmptyElement(reader))
                sink.token({ {}, lemma, tag, wordLine });
            else
                wordDepth = xmlTextReaderDepth(reader);
        } else if (name == "text" || name == "doc") {
            sink.textBreak();
        }
    }
    if (status < 0 && fault.reason.empty())
        fault.reason = "unknown error";
    return status == 0 && fault.reason.empty();
}

struct FileInput
{
    int fd;
    size_t blockBytes;
    const std::function<void(size_t)>* onBytes;
    int error = 0;
    std::exception_ptr thrown {}; // by onBytes: kept here, never thrown through the parser
};

int readFromFile(void* context, char* buffer, int length)
{
    auto* input = static_cast<FileInput*>(context);
    const size_t wanted = std::min(static_cast<size_t>(length), input->blockBytes);
    for (;;) {
        const ssize_t got = ::read(input->fd, buffer, wanted);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            input->error = errno;
            return -1;
        }
        if (got > 0 && *input->onBytes) {
            try {
                (*input->onBytes)(static_cast<size_t>(got));
            } catch (...) {
                input->thrown = std::current_exception();
                return -1;
            }
        }
        return static_cast<int>(got);
    }
}

int closeNothing(void*)
{
    return 0;
}

} // namespace

bool readXmlWords(
    std::string_view bytes, const std::string& tagAttribute, TaggedTokenSink& sink, XmlFault& fault)
{
    fault = {};
    const QuietErrors quiet(fault);
    Reader reader(xmlReaderForMemory(bytes.data(),
        static_cast<int>(std::min<size_t>(bytes.size(), INT32_MAX)), nullptr, nullptr, kParseOptions));
    if (!reader) {
        fault.reason = "the parser could not start";
        return false;
    }
    return walk(reader.get(), tagAttribute, sink, fault);
}

void readXmlWordsFile(const std::filesystem::path& file, const std::string& tagAttribute,
    TaggedTokenSink& sink, size_t blockBytes, const std::function<void(size_t bytes)>& onBytes)
{
    OpenedFile opened = openForReading(file);
    // libxml2 finds the encoding from the first bytes it is given; reads of a few bytes each confuse it.
    constexpr size_t kLeastBlock = 64;
    FileInput input { opened.fd.get(),
        blockBytes == 0 ? size_t { 1 } << 16 : std::max(blockBytes, kLeastBlock), &onBytes };
    XmlFault fault;
    const QuietErrors quiet(fault);
    Reader reader(xmlReaderForIO(readFromFile, closeNothing, &input, nullptr, nullptr, kParseOptions));
    if (!reader)
        throwCannotOpen(file, "The XML parser could not start.");
    const bool wellFormed = walk(reader.get(), tagAttribute, sink, fault);
    if (input.thrown)
        std::rethrow_exception(input.thrown);
    if (input.error != 0)
        throwCannotOpen(file, systemReason(input.error));
    if (!wellFormed)
        throw Error("\"" + std::filesystem::absolute(file).string() + "\" is not well-formed XML (line "
            + std::to_string(fault.line) + ", column " + std::to_string(fault.column) + ": " + fault.reason
            + ")");
}

} // namespace orvalis
