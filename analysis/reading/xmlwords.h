// XML with word elements (TEI, BNC): each <w> element a token, read with a streaming parser so that a
// file of any size is never held whole.
#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

#include "analysis/reading/taggedtokens.h"

namespace orvalis {

/// Where an XML file stops being well-formed.
struct XmlFault
{
    int line = 0;
    int column = 0;
    std::string reason;
};

/// Hands every <w> element of the document to `sink` as a token: its text with white space trimmed
/// from both ends is the word, its attribute `lemma` (else `hw`) the lemma, and its attribute
/// `tagAttribute` (when empty, the first of `pos`, `c5`, `type`, `ana`) the tag. Other text, <c>
/// (punctuation) among it, is no token; a <mw> is no token itself, its <w> children are. <text> and
/// <doc> begin a new text. Elements are matched by their local name, so namespaces do not matter.
/// Returns false, with `fault` filled, when the document is not well-formed; the tokens before that
/// point have been handed on. No external entity or DTD is fetched.
bool readXmlWords(
    std::string_view bytes, const std::string& tagAttribute, TaggedTokenSink& sink, XmlFault& fault);

/// The same for a file, read `blockBytes` at a time (0: a default); `onBytes`, when given, is
/// told how many bytes each read took. Throws "Cannot open file ..." when it cannot be read, and
/// ""FILE" is not well-formed XML (line L, column C: reason)" when it is not well-formed.
void readXmlWordsFile(const std::filesystem::path& file, const std::string& tagAttribute,
    TaggedTokenSink& sink, size_t blockBytes = 0, const std::function<void(size_t bytes)>& onBytes = {});

} // namespace orvalis
