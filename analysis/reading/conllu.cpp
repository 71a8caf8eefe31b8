#include "analysis/reading/conllu.h"

#include <array>

namespace orvalis {

namespace {

bool allDigits(std::string_view text)
{
    if (text.empty())
        return false;
    for (const char c : text)
        if (c < '0' || c > '9')
            return false;
    return true;
}

enum class IdKind { Word, Range, EmptyNode, Bad };

IdKind idKind(std::string_view id)
{
    if (allDigits(id))
        return IdKind::Word;
    const size_t cut = id.find_first_of("-.");
    if (cut == std::string_view::npos || !allDigits(id.substr(0, cut)) || !allDigits(id.substr(cut + 1)))
        return IdKind::Bad;
    return id[cut] == '-' ? IdKind::Range : IdKind::EmptyNode;
}

/// "# newdoc", alone or followed by white space ("# newdoc id = ...").
bool isNewDoc(std::string_view line)
{
    constexpr std::string_view kMark = "# newdoc";
    return line.starts_with(kMark)
        && (line.size() == kMark.size() || line[kMark.size()] == ' ' || line[kMark.size()] == '\t');
}

} // namespace

bool ConlluReader::line(std::string_view line, TaggedTokenSink& sink)
{
    if (line.empty())
        return true; // the end of a sentence
    if (line[0] == '#') {
        if (isNewDoc(line))
            sink.textBreak();
        return true;
    }
    std::array<std::string_view, 10> fields;
    size_t count = 0;
    for (;;) {
        const size_t tab = line.find('\t');
        if (count == fields.size())
            return false;
        fields[count++] = line.substr(0, tab);
        if (tab == std::string_view::npos)
            break;
        line.remove_prefix(tab + 1);
    }
    if (count != fields.size())
        return false;
    switch (idKind(fields[0])) {
    case IdKind::Word:
        sink.token({ fields[1], fields[2], fields[3] });
        return true;
    case IdKind::Range:
    case IdKind::EmptyNode:
        return true;
    case IdKind::Bad:
        break;
    }
    return false;
}

} // namespace orvalis
