// Reads the input as an XML file of word elements, streaming, in blocks. That must give what a plain
// reading written here gives from the whole document parsed into a tree: the same tokens (word,
// lemma, tag) in the same order, the same text breaks, and well-formed exactly when the tree parses.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include <libxml/parser.h>
#include <libxml/tree.h>

#include "analysis/base/error.h"
#include "analysis/reading/xmlwords.h"
#include "fuzz/scratch.h"

using namespace orvalis;

namespace {

constexpr size_t kBlockBytes[4] = { 0, 1, 5, 300 };

using Token = std::tuple<std::string, std::string, std::string>;

struct Recorder : TaggedTokenSink
{
    void token(const TaggedToken& t) override { tokens.emplace_back(t.word, t.lemma, t.tag); }
    void textBreak() override { tokens.emplace_back("<break>", "", ""); }
    std::vector<Token> tokens;
};

void ignoreMessage(void*, const char*, ...) { }

std::string trim(const std::string& text)
{
    const size_t begin = text.find_first_not_of(" \t\r\n");
    if (begin == std::string::npos)
        return {};
    return text.substr(begin, text.find_last_not_of(" \t\r\n") + 1 - begin);
}

bool property(xmlNode* node, const char* name, std::string& out)
{
    for (xmlAttr* a = node->properties; a; a = a->next) {
        if (a->ns || std::string_view(reinterpret_cast<const char*>(a->name)) != name)
            continue;
        xmlChar* value = xmlNodeListGetString(node->doc, a->children, 1);
        out = value ? reinterpret_cast<const char*>(value) : "";
        xmlFree(value);
        return true;
    }
    return false;
}

/// The text and CDATA below a node, in document order.
void gatherText(xmlNode* node, std::string& out)
{
    for (xmlNode* child = node->children; child; child = child->next) {
        if (child->type == XML_TEXT_NODE || child->type == XML_CDATA_SECTION_NODE)
            out += reinterpret_cast<const char*>(child->content);
        else if (child->type == XML_ELEMENT_NODE)
            gatherText(child, out);
    }
}

void walk(xmlNode* node, const std::string& tagAttribute, std::vector<Token>& tokens)
{
    for (; node; node = node->next) {
        if (node->type != XML_ELEMENT_NODE)
            continue;
        const std::string_view name(reinterpret_cast<const char*>(node->name));
        if (name == "w") {
            std::string word, lemma, tag;
            gatherText(node, word);
            if (!property(node, "lemma", lemma))
                property(node, "hw", lemma);
            if (!tagAttribute.empty()) {
                property(node, tagAttribute.c_str(), tag);
            } else {
                for (const char* candidate : { "pos", "c5", "type", "ana" })
                    if (property(node, candidate, tag))
                        break;
            }
            tokens.emplace_back(trim(word), lemma, tag);
            continue; // a <w> inside a <w> is part of its text
        }
        if (name == "text" || name == "doc")
            tokens.emplace_back("<break>", "", "");
        walk(node->children, tagAttribute, tokens);
    }
}

} // namespace

// The first byte holds the options: bits 0 and 1 the size of the blocks, bit 2 the tag attribute c5
// in place of the usual choice.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const fuzz::ScratchFile file("xmlwords-fuzz");
    if (size == 0)
        return 0;
    const uint8_t options = data[0];
    const std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);
    const std::string tagAttribute = (options & 4) ? "c5" : "";
    file.write(data + 1, size - 1);

    Recorder streamed;
    bool wellFormed = true;
    try {
        readXmlWordsFile(file.path(), tagAttribute, streamed, kBlockBytes[options & 3]);
    } catch (const Error&) {
        wellFormed = false;
    }

    Recorder fromMemory;
    XmlFault fault;
    if (readXmlWords(bytes, tagAttribute, fromMemory, fault) != wellFormed)
        std::abort();
    if (wellFormed && fromMemory.tokens != streamed.tokens)
        std::abort();

    // The tree parser stops quietly at a zero byte where the streaming one finds content after the
    // document; neither is a fault of the reading.
    if (bytes.find('\0') != std::string_view::npos)
        return 0;
    xmlSetGenericErrorFunc(nullptr, ignoreMessage);
    xmlDoc* doc = xmlReadMemory(bytes.data(), static_cast<int>(bytes.size()), nullptr, nullptr,
        XML_PARSE_NONET | XML_PARSE_NOWARNING | XML_PARSE_NOERROR);
    // Bytes after the root element that cannot be decoded stop the streaming reader only: the tree
    // parser never decodes them.
    const bool undecodedTail = fault.reason.starts_with("input conversion failed");
    if ((doc != nullptr) != wellFormed && !(doc && undecodedTail))
        std::abort();
    if (doc && wellFormed) {
        std::vector<Token> plain;
        walk(xmlDocGetRootElement(doc), tagAttribute, plain);
        if (plain != streamed.tokens)
            std::abort();
    }
    xmlFreeDoc(doc);
    return 0;
}
